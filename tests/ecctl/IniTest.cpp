// ecctl ini: the commands over the profile unit, run as the program.
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace {

struct Outcome
{
    int status = -1;
    std::string out;
};

// Runs ecctl with the arguments (already quoted for the shell); stderr joins stdout.
Outcome Ecctl(const std::string& args)
{
    Outcome run;
    const std::string command = std::string(EC_BIN_DIR) + "/ecctl " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        run.out.append(buf, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(EcctlIni, DecodeLetters)
{
    const Outcome ok = Ecctl("ini decode KAAAAAAAEBAAAAAAOGAAAAAAMNAAAAAA");
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, "0a 00 00 00 14 00 00 00 6e 00 00 00 dc 00 00 00\n");
    for (const char* bad : { "KAZ", "KAA", "ka" }) {
        SCOPED_TRACE(bad);
        const Outcome run = Ecctl(std::string("ini decode ") + bad);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1); // one line
    }
}

TEST(EcctlIni, SetGetDump)
{
    const std::string file = ectest::MakeTempDir("ini") + "/p.ini";
    ASSERT_EQ(Ecctl("ini set " + file + " CEcApp ProgramVersion 2406").status, 0);
    ASSERT_EQ(Ecctl("ini set " + file + " CMacro RunOnOK 1").status, 0);
    ASSERT_EQ(Ecctl("ini set " + file + " CEcApp UseOldHelp 0").status, 0);
    const Outcome get = Ecctl("ini get " + file + " cecapp programversion");
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, "2406\n");
    EXPECT_EQ(Ecctl("ini get " + file + " CEcApp Missing").status, 2);
    EXPECT_EQ(Ecctl("ini get " + file + "-none CEcApp ProgramVersion").status, 2);
    const Outcome dump = Ecctl("ini dump " + file);
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.out,
              "{\n  \"CEcApp\": {\n    \"ProgramVersion\": \"2406\",\n    \"UseOldHelp\": \"0\"\n  },\n"
              "  \"CMacro\": {\n    \"RunOnOK\": \"1\"\n  }\n}\n");
}

} // namespace
