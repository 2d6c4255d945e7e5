// ecctl ini: the commands over the profile unit, run as the program.
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace
