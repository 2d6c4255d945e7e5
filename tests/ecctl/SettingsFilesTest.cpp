// The settings file and the profile of the settings folder as ecctl's commands meet them: one that
// is damaged is named in one line on stderr with what is used instead, and left as it is; a
// missing one says nothing.
#include "doc/CEcDoc.h"
#include "platform/basepath.h"
#include "platform/files.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string Bytes(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(plat::ReadFileBytes(path, bytes)) << path;
    return { bytes.begin(), bytes.end() };
}

TEST(EcctlSettingsFiles, ADamagedOneIsNamedOnStderrAndLeftAsItIs)
{
    ectest::TempHome home;
    const std::string cfg = plat::BasePath() + ".cfg";
    const std::string ini = plat::BasePath() + ".ini";
    {
        CEcDoc settings;
    }
    const std::string whole = Bytes(cfg);
    const std::string dir = ectest::MakeTempDir("no-port");
    setenv("ECSTUDIO_COM1", (dir + "/no-such-port").c_str(), 1);
    // An empty macro: its document reads the settings file, and the port it opens for the
    // instrument's commands the profile.
    const std::string macro = dir + "/empty.txt";
    ASSERT_TRUE(plat::WriteFileAtomic(macro, "", 0));
    const std::string command =
        std::string(EC_BIN_DIR) + "/ecctl macro " + macro + " 2>&1 >/dev/null | grep -v '^Error: '";
    struct Case
    {
        const char* what;
        const std::string& path;
        std::string bytes;
        std::string said;
    };
    const Case cases[] = {
        { "a settings file of random bytes",
          cfg,
          "\x93\x11\xFE\x02 no settings",
          "is not a settings file; the default settings are used." },
        { "a settings file cut short",
          cfg,
          whole.substr(0, 540),
          "is cut short at byte 540; the settings before that byte are used, the defaults after it." },
        { "a settings file whose Y scale its field refuses",
          cfg,
          whole.substr(0, 752) + std::string(4, '\0') + whole.substr(756),
          "holds 0 for the Y Scale of Graph Options, which it refuses (Enter a number between 0.1 and 1.); the value "
          "in force before is kept, the other settings are used." },
        { "a profile of zeros",
          ini,
          std::string(64, '\0'),
          "is not a profile: it holds bytes that are no text; the default values are used." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(cfg);
        std::filesystem::remove(ini);
        ASSERT_TRUE(plat::WriteFileAtomic(c.path, c.bytes.data(), c.bytes.size()));
        const ectest::CommandResult run = ectest::RunCommand(command);
        EXPECT_EQ(run.out, "ecctl: " + c.path + " " + c.said + "\n");
        EXPECT_EQ(Bytes(c.path), c.bytes);
        EXPECT_FALSE(plat::PathTaken(c.path + ".bad"));
    }

    // A link in the place of either file that leads nowhere is named, in the same words for both,
    // and left as it is.
    struct LinkCase
    {
        const char* what;
        const std::string& path;
        std::string target; // relative to the settings folder
        std::string why;
        const char* instead;
    };
    const LinkCase links[] = {
        { "a settings file linked to nothing", cfg, "nowhere.cfg", "is a link to nothing", "the default settings are used" },
        { "a profile linked to nothing", ini, "nowhere.ini", "is a link to nothing", "the default values are used" },
        { "a settings file linked to itself",
          cfg,
          "ecstudio.cfg",
          "is a link that leads round in a loop",
          "the default settings are used" },
        { "a profile linked to itself", ini, "ecstudio.ini", "is a link that leads round in a loop", "the default values are used" },
    };
    for (const LinkCase& c : links) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(cfg);
        std::filesystem::remove(ini);
        std::filesystem::create_symlink(c.target, c.path);
        const ectest::CommandResult run = ectest::RunCommand(command);
        EXPECT_EQ(run.out, "ecctl: " + c.path + " " + c.why + "; " + c.instead + ".\n");
        EXPECT_TRUE(std::filesystem::is_symlink(c.path));
        EXPECT_EQ(std::filesystem::read_symlink(c.path), c.target);
        std::filesystem::remove(c.path);
    }

    // Missing files: the defaults, without a word.
    std::filesystem::remove(cfg);
    std::filesystem::remove(ini);
    const ectest::CommandResult run = ectest::RunCommand(command);
    EXPECT_EQ(run.out, "");
    unsetenv("ECSTUDIO_COM1");
}

} // namespace

namespace {

// cfg dump of a settings file that is not whole prints what was read, marks the output with why
// and says on stderr that the values after the damage are the defaults, with status 1.
TEST(EcctlSettingsFiles, DumpOfAFileCutShortSaysSo)
{
    ectest::TempHome home;
    const std::string cfg = plat::BasePath() + ".cfg";
    {
        CEcDoc settings;
    }
    const std::string whole = Bytes(cfg);
    const std::string dir = ectest::MakeTempDir("cut-cfg");
    const std::string cut = dir + "/cut.cfg";
    ASSERT_TRUE(plat::WriteFileAtomic(cut, whole.data(), 540));

    const ectest::CommandResult full = ectest::RunEcctl("cfg dump " + cfg);
    EXPECT_EQ(full.status, 0) << full.out;
    EXPECT_EQ(full.out.find("\"damage\""), std::string::npos);

    std::string err;
    const ectest::CommandResult run = ectest::RunEcctlApart("", "cfg dump " + cut, err);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(err,
              "ecctl: " + cut
                  + " is cut short at byte 540: the values from there on are not the file's but the defaults\n");
    EXPECT_NE(run.out.find("\"damage\": \"is cut short at byte 540\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"identifier\": 62080"), std::string::npos);
}

} // namespace

// With no variable naming the settings folder, the working folder takes its place, and stderr
// names it.
TEST(EcctlSettingsFiles, TheWorkingFolderAsSettingsFolderIsSaid)
{
    const std::string dir = std::filesystem::canonical(ectest::MakeTempDir("no-home")).string();
    const std::string unset = "env -u HOME -u XDG_CONFIG_HOME -u ECSTUDIO_HOME ";
    const ectest::CommandResult run =
        ectest::RunCommand("cd '" + dir + "' && " + unset + EC_BIN_DIR "/ecctl doc new 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "ecctl: ECSTUDIO_HOME, XDG_CONFIG_HOME and HOME are not set: the settings folder is the working folder, "
                  + dir + ".\n");
    EXPECT_TRUE(std::filesystem::exists(dir + "/ecstudio.log"));
}
