// The application's start-up and exit in the headless shell: the first document with its
// settings file, the profile written at exit, damaged settings named at start, the start-up
// macro, File > Open's extensions and the close of unsaved data; a profile whose lock is held by
// another program or cannot serve.
#include "app/CEcApp.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/HeadlessShell.h"
#include "platform/MainFrame.h"
#include "platform/cmdids.h"
#include "platform/filenotices.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "support/DataFiles.h"
#include "support/FileSizeLimit.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

class Startup : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&ui); }
    void TearDown() override { plat::SetUi(nullptr); }

    std::int32_t CfgWord(std::size_t at) const
    {
        std::vector<std::uint8_t> bytes;
        if (!plat::ReadFileBytes(home.Path() + "/ecstudio.cfg", bytes) || bytes.size() < at + 4)
            return -1;
        std::int32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    }

    ectest::TempHome home;
    plat::ScriptedUi ui;
};

} // namespace

TEST_F(Startup, EmptyHomeStartsWithOneDocumentAndExitWritesProfile)
{
    {
        CEcApp app;
        plat::HeadlessShell shell;
        ASSERT_TRUE(shell.Start(app));
        EXPECT_EQ(app.IsInitialised(), 1);
        EXPECT_EQ(app.IsNewVersion(), 1);
        EXPECT_EQ(app.IsConfigChanged(), 1);
        ASSERT_EQ(app.GetDocuments().size(), 1u);
        EXPECT_NE(app.GetActiveEcDoc(), nullptr);
        EXPECT_EQ(g_strMacroText, CEcApp::GetDefaultMacroText());
        EXPECT_EQ(CfgWord(0), 62080);
        EXPECT_EQ(CfgWord(4), 41);
        EXPECT_TRUE(ui.Boxes().empty()); // no instrument: the port stays silent during start-up

        shell.Frame().OnClose();
        EXPECT_TRUE(app.GetDocuments().empty());
        shell.Exit();
    }
    const std::string ini = home.Path() + "/ecstudio.ini";
    EXPECT_EQ(plat::GetProfileInt(ini, "CEcApp", "ProgramVersion", 0), 2406);
    EXPECT_EQ(plat::GetProfileInt(ini, "CEcApp", "InstrumentModel", 0), 1900);
    EXPECT_EQ(plat::GetProfileInt(ini, "CEcApp", "InstrumentModelExt", 0), 6);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(plat::ReadFileBytes(ini, bytes));
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[1], 0x00); // UTF-16LE
    EXPECT_EQ(CfgWord(4), 41);

    // The second start finds the signature of the first.
    CEcApp again;
    plat::HeadlessShell shell;
    ASSERT_TRUE(shell.Start(again));
    EXPECT_EQ(again.IsNewVersion(), 0);
    EXPECT_EQ(again.IsConfigChanged(), 0);
    shell.Frame().OnClose();
    shell.Exit();
}

// A damaged profile and settings file: the start goes on with the defaults, one box names both
// files and what was used instead, each is kept beside as "<file>.bad" and a whole one takes its
// place, so the next start is quiet.
TEST_F(Startup, DamagedSettingsAreNamedInOneBoxAndKeptAside)
{
    const std::string ini = home.Path() + "/ecstudio.ini";
    const std::string cfg = home.Path() + "/ecstudio.cfg";
    const std::string zeros(512, '\0');
    const std::string foreign = "GIF89a: no settings in here";
    ASSERT_TRUE(plat::WriteFileAtomic(ini, zeros.data(), zeros.size()));
    ASSERT_TRUE(plat::WriteFileAtomic(cfg, foreign.data(), foreign.size()));
    g_iComPort = 1;
    {
        CEcApp app;
        plat::HeadlessShell shell;
        ASSERT_TRUE(shell.Start(app));
        EXPECT_NE(app.GetActiveEcDoc(), nullptr);
        const std::string kept = ", and the file is kept as ";
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].caption, plat::AppTitle());
        EXPECT_EQ(ui.Boxes()[0].icon, plat::MsgIcon::Warning);
        EXPECT_EQ(ui.Boxes()[0].text,
                  ini + " is not a profile: it holds bytes that are no text; the default values are used" + kept + ini
                      + ".bad.\n\n" + cfg + " is not a settings file; the default settings are used" + kept + cfg
                      + ".bad.");
        EXPECT_EQ(g_iComPort, 1);
        shell.Frame().OnClose();
        shell.Exit();
    }
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(plat::ReadFileBytes(ini + ".bad", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), zeros);
    ASSERT_TRUE(plat::ReadFileBytes(cfg + ".bad", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), foreign);
    EXPECT_EQ(plat::GetProfileInt(ini, "CEcApp", "ProgramVersion", 0), 2406);
    EXPECT_EQ(CfgWord(0), 62080);

    ui.Reset();
    {
        CEcApp again;
        plat::HeadlessShell shell;
        ASSERT_TRUE(shell.Start(again));
        EXPECT_TRUE(ui.Boxes().empty());
        shell.Frame().OnClose();
        shell.Exit();
    }

    // Damaged again, now by links that lead nowhere: named in the same words for both files, and
    // kept beside the first damaged ones, which stay.
    std::filesystem::remove(ini);
    std::filesystem::remove(cfg);
    std::filesystem::create_symlink("nowhere.ini", ini);
    std::filesystem::create_symlink("ecstudio.cfg", cfg);
    ui.Reset();
    {
        CEcApp third;
        plat::HeadlessShell shell;
        ASSERT_TRUE(shell.Start(third));
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].text,
                  ini + " is a link to nothing; the default values are used, and the file is kept as " + ini
                      + ".bad.1.\n\n" + cfg
                      + " is a link that leads round in a loop; the default settings are used, and the file is kept as "
                      + cfg + ".bad.1.");
        shell.Frame().OnClose();
        shell.Exit();
    }
    EXPECT_TRUE(std::filesystem::is_symlink(ini + ".bad.1"));
    EXPECT_TRUE(std::filesystem::is_symlink(cfg + ".bad.1"));
    ASSERT_TRUE(plat::ReadFileBytes(ini + ".bad", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), zeros);
    ASSERT_TRUE(plat::ReadFileBytes(cfg + ".bad", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), foreign);
    EXPECT_EQ(CfgWord(0), 62080);
}

// With no variable naming the settings folder, the working folder takes its place: the start's
// box names it, and the files go there.
TEST_F(Startup, TheWorkingFolderAsSettingsFolderIsSaidAtStart)
{
    std::vector<std::pair<const char*, std::string>> kept;
    for (const char* name : { "ECSTUDIO_HOME", "XDG_CONFIG_HOME", "HOME" }) {
        if (const char* value = std::getenv(name))
            kept.emplace_back(name, value);
        unsetenv(name);
    }
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(home.Path());
    const std::string working = std::filesystem::current_path().string();
    {
        CEcApp app;
        plat::HeadlessShell shell;
        EXPECT_TRUE(shell.Start(app));
        ASSERT_FALSE(ui.Boxes().empty());
        EXPECT_EQ(ui.Boxes()[0].text,
                  "ECSTUDIO_HOME, XDG_CONFIG_HOME and HOME are not set: the settings folder is the working folder, "
                      + working + ".");
        shell.Frame().OnClose();
        shell.Exit();
    }
    std::filesystem::current_path(before);
    for (const auto& [name, value] : kept)
        setenv(name, value.c_str(), 1);
    EXPECT_TRUE(plat::IsRegularFile(working + "/ecstudio.ini"));
    EXPECT_TRUE(plat::IsRegularFile(working + "/ecstudio.cfg"));
}

// A session that a signal ended left notes of where its data went: the next start shows them in
// its one box, after the notices of damaged files, and only that start.
TEST_F(Startup, NotesOfASessionEndedByASignalAreShownOnceAtTheNextStart)
{
    const std::string cfg = home.Path() + "/ecstudio.cfg";
    const std::string foreign = "GIF89a: no settings in here";
    ASSERT_TRUE(plat::WriteFileAtomic(cfg, foreign.data(), foreign.size()));
    ASSERT_TRUE(plat::LeaveNoteForNextStart("The program was ended by SIGTERM at 2026-01-03 14:05:09."));
    ASSERT_TRUE(plat::LeaveNoteForNextStart("The run that SIGHUP stopped measured 12 points."));
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        ui.Reset();
        CEcApp app;
        plat::HeadlessShell shell;
        ASSERT_TRUE(shell.Start(app));
        if (start == 0) {
            ASSERT_EQ(ui.Boxes().size(), 1u);
            EXPECT_EQ(ui.Boxes()[0].text,
                      cfg + " is not a settings file; the default settings are used, and the file is kept as " + cfg
                          + ".bad.\n\nThe program was ended by SIGTERM at 2026-01-03 14:05:09.\n\nThe run that SIGHUP "
                            "stopped measured 12 points.");
        } else {
            EXPECT_TRUE(ui.Boxes().empty());
        }
        shell.Frame().OnClose();
        shell.Exit();
    }
    EXPECT_FALSE(plat::PathTaken(home.Path() + "/ecstudio.notes"));
}

// Another program holds the profile's lock through File > Exit: the writes of the exit wait for
// it once, not once per key; what the window's close could not save is said in a box while the
// window stands, what the end could not save goes into the log.
TEST_F(Startup, ProfileLockHeldAtExitWaitsOnceAndSaysWhatWasNotSaved)
{
    const std::string ini = home.Path() + "/ecstudio.ini";
    std::vector<std::string> logged;
    plat::SetLogTap([&logged](plat::LogLevel level, const std::string& message) {
        if (level == plat::LogLevel::Warning && message.find("not saved") != std::string::npos)
            logged.push_back(message);
    });
    std::chrono::steady_clock::duration took{};
    {
        CEcApp app;
        plat::HeadlessShell shell;
        ASSERT_TRUE(shell.Start(app));
        ui.Reset();
        const plat::FileLock other(ini);
        ASSERT_TRUE(other.Held());
        const auto start = std::chrono::steady_clock::now();
        shell.Frame().OnClose();
        shell.Exit();
        took = std::chrono::steady_clock::now() - start;
    }
    plat::SetLogTap({});
    // One wait of 10 s for the whole exit; a wait per key would take minutes.
    EXPECT_LT(took, std::chrono::milliseconds(2 * plat::FileLock::kFileLockWaitMs));
    ASSERT_EQ(ui.Boxes().size(), 1u);
    const std::string head = "The settings could not be saved to " + ini + ": another program holds it.\n\nNot saved: ";
    EXPECT_EQ(ui.Boxes()[0].text.substr(0, head.size()), head);
    // The box names every section that was not saved, the toolbar layouts and the application's
    // own, with the count of its keys.
    for (const char* section : { "MFCToolBar_", "CEcApp (6 keys)", "CM1960 (", "CMacro (1 key)", "Recent File List (" })
        EXPECT_NE(ui.Boxes()[0].text.find(section), std::string::npos) << section << "\n" << ui.Boxes()[0].text;
    EXPECT_EQ(ui.Boxes()[0].icon, plat::MsgIcon::Warning);
    const std::string end = ini + " [CEcApp] ProgramVersion not saved at exit: another program holds it";
    EXPECT_NE(std::find(logged.begin(), logged.end(), end), logged.end()) << ::testing::PrintToString(logged);
    EXPECT_EQ(plat::GetProfileInt(ini, "CEcApp", "ProgramVersion", 0), 0);
}

// A disk that takes no more (a full disk, a read-only mount) at File > Exit: one box over the
// window names each file that could not be written, why, and what it would have held (the
// profile's sections with their counts of keys, the settings file's options); the log says each.
TEST_F(Startup, FilesThatCannotBeWrittenAtExitAreNamedWithWhatWasNotSaved)
{
    const std::string ini = home.Path() + "/ecstudio.ini";
    const std::string cfg = home.Path() + "/ecstudio.cfg";
    std::vector<std::string> logged;
    plat::SetLogTap([&logged](plat::LogLevel level, const std::string& message) {
        if (level == plat::LogLevel::Warning && message.find("not saved at exit") != std::string::npos)
            logged.push_back(message);
    });
    {
        CEcApp app;
        plat::HeadlessShell shell;
        ASSERT_TRUE(shell.Start(app));
        ui.Reset();
        const ectest::FileSizeLimit full(1);
        shell.Frame().OnClose();
        shell.Exit();
    }
    plat::SetLogTap({});
    ASSERT_EQ(ui.Boxes().size(), 1u);
    const std::string& text = ui.Boxes()[0].text;
    const std::string why = std::strerror(EFBIG);
    EXPECT_EQ(text.rfind("The settings could not be saved to " + ini + ": " + why + ".\n\nNot saved: ", 0), 0u) << text;
    EXPECT_NE(text.find("CEcApp (6 keys)"), std::string::npos) << text;
    EXPECT_NE(
        text.find("\n\nThe settings could not be saved to " + cfg + ": " + why + ".\n\nNot saved: the global options"),
        std::string::npos)
        << text;
    EXPECT_NE(std::find(logged.begin(), logged.end(), cfg + " the settings not saved at exit: " + why), logged.end())
        << ::testing::PrintToString(logged);
}

// A lock file that cannot serve (here a folder in its place) refuses every change of the profile:
// the session says so in one box at the first refusal, the exit says what it could not save, and
// nothing is written without the lock.
TEST_F(Startup, ALockFileThatCannotServeIsSaidOnceAndNothingIsWritten)
{
    const std::string ini = home.Path() + "/ecstudio.ini";
    ASSERT_TRUE(std::filesystem::create_directory(ini + ".lock"));
    const std::string why = "its lock file " + ini + ".lock is a folder";
    {
        CEcApp app;
        plat::HeadlessShell shell;
        ASSERT_TRUE(shell.Start(app));
        app.SetAutoscanOnStartup(0);
        app.SetAutoscanOnStartup(1);
        const std::string said = "The settings could not be saved to " + ini + ": " + why + ".";
        EXPECT_EQ(std::count_if(ui.Boxes().begin(), ui.Boxes().end(), [&](const auto& b) { return b.text == said; }), 1)
            << ::testing::PrintToString(ui.Boxes().size());
        ui.Reset();
        shell.Frame().OnClose();
        shell.Exit();
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(
            ui.Boxes()[0].text.rfind("The settings could not be saved to " + ini + ": " + why + ".\n\nNot saved: ", 0),
            0u)
            << ui.Boxes()[0].text;
    }
    EXPECT_FALSE(plat::PathTaken(ini));
    EXPECT_TRUE(std::filesystem::is_directory(ini + ".lock"));
}

// A pipe named on the command line, as the data file or as the start-up macro, is refused at once
// in a box that says what it is: nothing waits for a writer. So is a file far larger than its
// format holds (a sparse file of 3 GiB), before a byte of it is read, and a link in a loop, with
// the system's reason.
TEST_F(Startup, APipeOnTheCommandLineIsRefusedAtOnce)
{
    const std::string dir = ectest::MakeTempDir("pipe-arg");
    const std::string data = dir + "/data.bin";
    const std::string macro = dir + "/start.mcr";
    ASSERT_EQ(::mkfifo(data.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(macro.c_str(), 0600), 0);
    const std::string big = dir + "/big.txt";
    std::ofstream(big).close();
    std::error_code ec;
    std::filesystem::resize_file(big, std::uintmax_t(3) << 30, ec);
    ASSERT_FALSE(ec) << ec.message();
    std::filesystem::create_hard_link(big, dir + "/big.bin");
    const std::string loop = dir + "/loop-a.bin";
    std::filesystem::create_symlink(dir + "/loop-b.bin", loop);
    std::filesystem::create_symlink(loop, dir + "/loop-b.bin");
    struct Case
    {
        std::string arg;
        std::string said;
    };
    const Case cases[] = {
        { data, "Cannot open the file \"" + data + "\": it is a pipe." },
        { "-runmacro:" + macro, macro + " is a pipe." },
        { big,
          "Cannot open the file \"" + big
              + "\": it is too large for a text file of data (3221225472 bytes, at most 2148532224)." },
        { dir + "/big.bin",
          "Cannot open the file \"" + dir
              + "/big.bin\": it is too large for a data file (3221225472 bytes, at most 1140850688)." },
        { "-runmacro:" + big, big + " is too large for a macro file (3221225472 bytes, at most 262143)." },
        { loop, "Cannot open the file \"" + loop + "\": Too many levels of symbolic links." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        ui.Reset();
        CEcApp app;
        plat::HeadlessShell shell;
        if (shell.Start(app, { c.arg })) {
            shell.Frame().OnClose();
            shell.Exit();
        }
        std::vector<std::string> texts;
        for (const auto& box : ui.Boxes())
            texts.push_back(box.text);
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.said), texts.end()) << ::testing::PrintToString(texts);
    }
    std::filesystem::remove_all(dir, ec);
}

TEST_F(Startup, RunMacroFlagRunsTheMacroOnlyWithoutAFile)
{
    const std::string macro = home.Path() + "/start.txt";
    const std::string text = "tech: dpv";
    ASSERT_TRUE(plat::WriteFileAtomic(macro, text.data(), text.size()));

    {
        CEcApp app;
        plat::HeadlessShell shell;
        ASSERT_TRUE(shell.Start(app, { "-runmacro:" + macro }));
        EXPECT_EQ(app.m_strRunMacroFile, macro);
        EXPECT_EQ(g_strMacroText, text + "\n");
        EXPECT_EQ(app.GetActiveEcDoc()->m_iMacroFileRunning, 1);
        shell.Frame().OnClose();
        shell.Exit();
    }
    {
        const std::string data = ectest::WritePeakCv(home.Path(), "run.bin");
        CEcApp app;
        plat::HeadlessShell shell;
        ASSERT_TRUE(shell.Start(app, { data, "/runmacro:" + macro }));
        EXPECT_EQ(app.m_strRunMacroFile, "");
        ASSERT_NE(app.GetActiveEcDoc(), nullptr);
        EXPECT_EQ(app.GetActiveEcDoc()->m_iMacroFileRunning, 0);
        shell.Frame().OnClose();
        shell.Exit();
    }
}

TEST_F(Startup, OpenAppendsTheChosenFiltersExtension)
{
    CEcApp app;
    plat::HeadlessShell shell;
    ASSERT_TRUE(shell.Start(app));
    // A data file and its text file, each of which opens.
    const std::string data = ectest::WriteDataFile(home.Path(), "typed4.bin", [](CExpData& d) {
        ectest::FillPeakCv(d, 1600);
        d.m_iRunYear = 2024;
        d.m_iRunMonth = 5;
        d.m_iRunDay = 6;
    });
    ASSERT_EQ(app.GetActiveEcDoc()->ConvertFileToText(data, home.Path() + "/typed2.txt"), 1);
    for (const auto& [filter, ext] : std::vector<std::pair<int, std::string>>{ { 2, ".txt" }, { 4, ".bin" } }) {
        const std::string name = home.Path() + "/typed" + std::to_string(filter);
        ui.AnswerFile({ true, { name }, filter });
        EXPECT_TRUE(shell.Command(plat::kCmdFileOpen));
        EXPECT_EQ(app.GetActiveDocument()->GetPathName(), name + ext);
    }
    ASSERT_EQ(ui.FileRequests().size(), 2u);
    EXPECT_EQ(ui.FileRequests()[0].title, "Open");
    EXPECT_TRUE(ui.FileRequests()[0].multiSelect);
    EXPECT_EQ(ui.FileRequests()[0].filter,
              "QEL binary data files (*.bin)|*.bin|Text files (*.txt)|*.txt|"
              "Excel Comma Separated Values (*.csv)|*.csv|All Files (*.*)|*.*||");
    shell.Frame().OnClose();
    shell.Exit();
}

TEST_F(Startup, OpenStartsAfterARestartInTheFolderOfTheLastDataFile)
{
    // Before any data file the dialog starts in the working folder; the file opened then gives the
    // folder that the settings keep over the restart.
    const std::string folder = home.Path() + "/data";
    std::filesystem::create_directory(folder);
    const std::string file = ectest::WritePeakCv(folder);
    {
        CEcApp app;
        plat::HeadlessShell shell;
        ASSERT_TRUE(shell.Start(app));
        ui.AnswerFile({ true, { file }, 1 });
        EXPECT_TRUE(shell.Command(plat::kCmdFileOpen));
        EXPECT_EQ(app.GetActiveDocument()->GetPathName(), file);
        shell.Frame().OnClose();
        shell.Exit();
    }
    g_strDataFolder.clear();
    CEcApp app;
    plat::HeadlessShell shell;
    ASSERT_TRUE(shell.Start(app));
    ui.AnswerFile({});
    EXPECT_TRUE(shell.Command(plat::kCmdFileOpen));
    ASSERT_EQ(ui.FileRequests().size(), 2u);
    EXPECT_EQ(ui.FileRequests()[0].initialFolder, "");
    EXPECT_EQ(ui.FileRequests()[1].initialFolder, folder);
    shell.Frame().OnClose();
    shell.Exit();
    g_strDataFolder.clear();
}

TEST_F(Startup, ClosingUnsavedDataAsksFirst)
{
    CEcApp app;
    plat::HeadlessShell shell;
    ASSERT_TRUE(shell.Start(app));
    g_iOverrideWarning = 1;
    app.GetActiveEcDoc()->m_iDataSaved = 0;
    ui.QueueAnswer(plat::Answer::No);
    shell.Frame().OnClose();
    EXPECT_EQ(app.GetDocuments().size(), 1u);
    EXPECT_FALSE(shell.Frame().IsDestroyed());
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Are you sure??");
    ui.QueueAnswer(plat::Answer::Yes);
    shell.Frame().OnClose();
    EXPECT_TRUE(app.GetDocuments().empty());
    shell.Exit();
}
