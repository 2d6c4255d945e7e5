// The command line: "runmacro:" after "-" or "/", matched case-sensitively, and file names.
#include "app/CCommandLineInfoQEL.h"
#include "app/CEcApp.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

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
    const Case cases[] = {
        { "dash flag", { "-runmacro:/data/start.mcr" }, 1, "/data/start.mcr", "", "/data/start.mcr" },
        { "slash flag", { "/runmacro:start.mcr" }, 1, "start.mcr", "", "start.mcr" },
        { "flag alone", { "-runmacro:" }, 1, "", "", "" },
        { "other letter case", { "-RunMacro:start.mcr" }, 0, "", "", "" },
        { "not a flag", { "runmacro:start.mcr" }, 0, "", "runmacro:start.mcr", "" },
        { "a file beside the flag", { "data.bin", "-runmacro:start.mcr" }, 1, "start.mcr", "data.bin", "" },
        { "unknown flag", { "-nosplash" }, 0, "", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCommandLineInfoQEL info;
        info.ParseCommandLine(c.params);
        EXPECT_EQ(info.m_bRunMacro, c.runMacro);
        EXPECT_EQ(info.m_strMacroFile, c.macroFile);
        EXPECT_EQ(info.m_strFileName, c.fileName);
        EXPECT_EQ(info.m_nShellCommand, *c.fileName ? CCommandLineInfoQEL::FileOpen : CCommandLineInfoQEL::FileNew);
        CEcApp app;
        app.TakeRunMacroFile(info);
        EXPECT_EQ(app.m_strRunMacroFile, c.takenMacro);
    }
}

// An absolute path names a file here, so "/" starts a flag only when no such file exists.
TEST(CommandLine, AbsolutePathOpensAsFile)
{
    ectest::TempHome home;
    const std::string path = home.Path() + "/run.bin";
    std::ofstream(path) << "x";
    CCommandLineInfoQEL info;
    info.ParseCommandLine({ path });
    EXPECT_EQ(info.m_strFileName, path);
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfoQEL::FileOpen);
}
