// ecctl ini: the commands over the profile unit, run as the program, and the files they refuse.
#include "platform/files.h"
#include "platform/profile.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

TEST(EcctlIni, DecodeLetters)
{
    const ectest::CommandResult ok = ectest::RunEcctl("ini decode KAAAAAAAEBAAAAAAOGAAAAAAMNAAAAAA");
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, "0a 00 00 00 14 00 00 00 6e 00 00 00 dc 00 00 00\n");
    for (const char* bad : { "KAZ", "KAA", "ka" }) {
        SCOPED_TRACE(bad);
        const ectest::CommandResult run = ectest::RunEcctl(std::string("ini decode ") + bad);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1); // one line
    }
}

TEST(EcctlIni, SetGetDump)
{
    const std::string file = ectest::MakeTempDir("ini") + "/p.ini";
    ASSERT_EQ(ectest::RunEcctl("ini set " + file + " CEcApp ProgramVersion 2406").status, 0);
    ASSERT_EQ(ectest::RunEcctl("ini set " + file + " CMacro RunOnOK 1").status, 0);
    ASSERT_EQ(ectest::RunEcctl("ini set " + file + " CEcApp UseOldHelp 0").status, 0);
    const ectest::CommandResult get = ectest::RunEcctl("ini get " + file + " cecapp programversion");
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, "2406\n");
    EXPECT_EQ(ectest::RunEcctl("ini get " + file + " CEcApp Missing").status, 2);
    EXPECT_EQ(ectest::RunEcctl("ini get " + file + "-none CEcApp ProgramVersion").status, 2);
    const ectest::CommandResult dump = ectest::RunEcctl("ini dump " + file);
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.out,
              "{\n  \"CEcApp\": {\n    \"ProgramVersion\": \"2406\",\n    \"UseOldHelp\": \"0\"\n  },\n"
              "  \"CMacro\": {\n    \"RunOnOK\": \"1\"\n  }\n}\n");
}

// A value that cannot be written is refused in one line that says why: the system's reason for
// the file, a lock file that cannot serve, what is wrong for an entry no profile can hold; a lock
// that another program holds for the whole wait is no bad input (status 1).
TEST(EcctlIni, SetSaysWhyItCouldNotWrite)
{
    const std::string dir = ectest::MakeTempDir("ini-unwritten");
    // A profile of more than the 512 bytes that the file-size limit below leaves to stderr.
    const std::string large = dir + "/large.ini";
    ASSERT_EQ(ectest::RunEcctl("ini set '" + large + "' CEcApp Note " + std::string(400, 'x')).status, 0);
    std::vector<std::uint8_t> before;
    ASSERT_TRUE(plat::ReadFileBytes(large, before));
    struct Case
    {
        const char* what;
        std::string limit;
        std::string file;
        std::string value;
        std::string why;
        bool locked = false; ///< this program holds the file's lock meanwhile
        int status = 2;
    };
    // Lock files that cannot serve: a folder, and a pipe, which must not be waited on.
    std::filesystem::create_directory(dir + "/folder-locked.ini.lock");
    ASSERT_EQ(::mkfifo((dir + "/pipe-locked.ini.lock").c_str(), 0600), 0);
    const Case cases[] = {
        { "no such folder",
          "",
          dir + "/none/p.ini",
          "2406",
          "its lock file " + dir + "/none/p.ini.lock cannot be made (No such file or directory)" },
        { "a folder as the lock file",
          "",
          dir + "/folder-locked.ini",
          "2406",
          "its lock file " + dir + "/folder-locked.ini.lock is a folder" },
        { "a pipe as the lock file",
          "timeout 15",
          dir + "/pipe-locked.ini",
          "2406",
          "its lock file " + dir + "/pipe-locked.ini.lock is a pipe" },
        // Beyond the process's file-size limit the write fails as on a full disk.
        { "file-size limit", "ulimit -f 1;", large, "2406", "File too large" },
        { "a line break in the value",
          "",
          dir + "/p.ini",
          "'24\n06'",
          "the value holds a line break or another control character" },
        { "the lock held by another program", "", large, "2406", "another program holds it", true, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<plat::FileLock> lock;
        if (c.locked)
            lock.emplace(c.file);
        std::string err;
        const ectest::CommandResult run =
            ectest::RunEcctlApart(c.limit, "ini set '" + c.file + "' CEcApp ProgramVersion " + c.value, err);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(err, "ecctl: cannot write ProgramVersion in section CEcApp of " + c.file + ": " + c.why + "\n");
    }
    std::vector<std::uint8_t> after;
    ASSERT_TRUE(plat::ReadFileBytes(large, after));
    EXPECT_EQ(after, before);
    EXPECT_FALSE(std::filesystem::exists(dir + "/p.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/folder-locked.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/pipe-locked.ini"));
}

// A file that is no profile is refused by the readers and by set in one printable line that names
// it and says why, and it keeps its bytes.
TEST(EcctlIni, FilesThatAreNoProfileAreRefusedInOneLine)
{
    const std::string dir = ectest::MakeTempDir("ini-bad");
    std::mt19937 random(11);
    std::string noise(4096, '\0');
    for (char& c : noise)
        c = static_cast<char>(random() & 0xFF);
    struct Case
    {
        const char* what;
        std::string name;
        std::string bytes;
        std::string why;
    };
    const Case cases[] = {
        { "random bytes", "random.ini", noise, "is not a profile: it holds bytes that are no text" },
        { "all zeros", "zeros.ini", std::string(256, '\0'), "is not a profile: it holds bytes that are no text" },
        { "a letter", "letter.ini", "Dear reader,\n", "is not a profile: it holds no section" },
        { "a name with an escape", "\x1B[2Jodd.ini", "Dear reader,\n", "is not a profile: it holds no section" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/" + c.name;
        ASSERT_TRUE(plat::WriteFileAtomic(path, c.bytes.data(), c.bytes.size()));
        std::string shown = path;
        if (shown.find('\x1B') != std::string::npos)
            shown.replace(shown.find('\x1B'), 1, "\\u001b");
        for (const std::string& form : { "dump '" + path + "'",
                                         "get '" + path + "' CEcApp ProgramVersion",
                                         "set '" + path + "' CEcApp ProgramVersion 2406" }) {
            SCOPED_TRACE(form);
            const ectest::CommandResult run = ectest::RunEcctl("ini " + form);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "ecctl: " + shown + " " + c.why + "\n");
        }
        std::vector<std::uint8_t> after;
        ASSERT_TRUE(plat::ReadFileBytes(path, after));
        EXPECT_EQ(std::string(after.begin(), after.end()), c.bytes);
    }
    std::filesystem::create_directory(dir + "/folder.ini");
    EXPECT_EQ(ectest::RunEcctl("ini dump " + dir + "/folder.ini").out,
              "ecctl: " + dir + "/folder.ini is a folder, not a profile\n");
}

// Two programs that change one profile at the same time each keep every change they report: the
// read, change and rewrite of one program does not overlap the other's.
TEST(EcctlIniSlow, TwoProgramsSettingAtOnceKeepEveryKey)
{
    const std::string file = ectest::MakeTempDir("ini-shared") + "/ecstudio.ini";
    constexpr int kSets = 200;
    const std::string loop = "for i in $(seq 1 " + std::to_string(kSets) + "); do '" EC_BIN_DIR "/ecctl' ini set '"
        + file + "' Sec$1 K$1_$i v$i 2>&1 || echo \"set $1 $i failed\"; done";
    const ectest::CommandResult run = ectest::RunCommand("loop() { " + loop + "; }; loop A & loop B & wait");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    for (const std::string section : { "SecA", "SecB" }) {
        SCOPED_TRACE(section);
        const auto entries = plat::ProfileSectionEntries(file, section);
        ASSERT_EQ(entries.size(), std::size_t(kSets));
        for (int i = 1; i <= kSets; ++i)
            EXPECT_EQ(plat::GetProfileString(file, section, "K" + section.substr(3) + "_" + std::to_string(i), "-"),
                      "v" + std::to_string(i));
    }
}

} // namespace
