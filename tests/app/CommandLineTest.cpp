// The command line: "runmacro:" after "-" or "/", matched case-sensitively, and file names.
#include "app/CCommandLineInfoQEL.h"
#include "app/CEcApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

// Each test builds a fresh CEcApp, hands it a parameter list, lets ParseCommandLine fill a
// CCommandLineInfoQEL and checks the fields. The first test walks a table of parameter lists and
// then passes the parsed info to TakeRunMacroFile, which settles the macro the application keeps.
// The second parses a bare name while a file of that name exists in the current directory.
TEST(CommandLine, RunMacroFlag)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> params;
        int runMacro;
        const char* macroFile;
        const char* fileName;
        const char* takenMacro; ///< what the application keeps to run
    };
    // With "data.bin" beside the flag, parsing still reports the macro "start.mcr", but the
    // application keeps none: takenMacro is empty.
    const Case cases[] = {
        { "dash flag", { "-runmacro:/data/start.mcr" }, 1, "/data/start.mcr", "", "/data/start.mcr" },
        { "slash flag", { "/runmacro:start.mcr" }, 1, "start.mcr", "", "start.mcr" },
        { "flag alone", { "-runmacro:" }, 1, "", "", "" },
        { "other letter case", { "-RunMacro:start.mcr" }, 0, "", "", "" },
        { "without the flag character: a file name", { "runmacro:start.mcr" }, 0, "", "runmacro:start.mcr", "" },
        { "a file beside the flag", { "data.bin", "-runmacro:start.mcr" }, 1, "start.mcr", "data.bin", "" },
        { "unknown flag", { "-nosplash" }, 0, "", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CEcApp app;
        app.SetCommandLine(c.params);
        CCommandLineInfoQEL info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_bRunMacro, c.runMacro);
        EXPECT_EQ(info.m_strMacroFile, c.macroFile);
        EXPECT_EQ(info.m_fileName, c.fileName);
        // An empty expected name starts with the terminating zero, so the row expects FileNew;
        // "data.bin" expects FileOpen.
        EXPECT_EQ(info.m_shellCommand, *c.fileName ? CCommandLineInfoQEL::FileOpen : CCommandLineInfoQEL::FileNew);
        app.TakeRunMacroFile(info);
        EXPECT_EQ(app.m_strRunMacroFile, c.takenMacro);
    }
}

TEST(CommandLine, AnExistingFileNamedLikeTheMacroParameterOpens)
{
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("cmdline-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    { std::ofstream("runmacro:start.mcr") << "x"; }
    CEcApp app;
    app.SetCommandLine({ "runmacro:start.mcr" });
    CCommandLineInfoQEL info;
    app.ParseCommandLine(info);
    // The relative name needs the temporary directory only until parsing ends; going back before
    // the removal keeps later tests from running in a deleted directory.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(info.m_bRunMacro, 0);
    EXPECT_EQ(info.m_fileName, "runmacro:start.mcr");
}
