// The command line: "runmacro:" after "-" or "/", matched case-sensitively, and file names.
#include "app/CCommandLineInfoQEL.h"
#include "app/CEcApp.h"

#include <gtest/gtest.h>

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
        CEcApp app;
        app.SetCommandLine(c.params);
        CCommandLineInfoQEL info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_bRunMacro, c.runMacro);
        EXPECT_EQ(info.m_strMacroFile, c.macroFile);
        EXPECT_EQ(info.m_fileName, c.fileName);
        EXPECT_EQ(info.m_shellCommand, *c.fileName ? CCommandLineInfoQEL::FileOpen : CCommandLineInfoQEL::FileNew);
        app.TakeRunMacroFile(info);
        EXPECT_EQ(app.m_strRunMacroFile, c.takenMacro);
    }
}
