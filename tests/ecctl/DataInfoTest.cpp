// ecctl datainfo: the Data Information fields of a data file, run as the program.
#include "datafile/CExpData.h"
#include "platform/files.h"
#include "support/DataFiles.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

// Writes one data file whose fields are set by hand, runs the program on it and checks the JSON it
// prints, field by field; then checks that two unusable inputs end with status 2 and a message.
TEST(EcctlDataInfo, PrintsTheFieldsOfAFile)
{
    const std::string dir = ectest::MakeTempDir("datainfo");
    const std::string path = ectest::WriteDataFile(dir, "fit5.bin", [](CExpData& d) {
        ectest::FillCv(d, 200, 1.0f, "Ferrocene");
        d.m_strNote = "fitted";
        d.m_iSourceExperiment = 0;
        d.m_iSourceSimulation = 1;
        d.m_iSourceFit = 1;
        d.m_iModel = 1960;
        d.m_iModelRevision = 6;
        d.m_iRunYear = 2024;
        d.m_iRunMonth = 1;
        d.m_iRunDay = 5;
        d.m_iRunHour = 14;
        d.m_iRunMinute = 3;
        d.m_iRunSecond = 9;
        d.m_iHeader82 = 250;
        d.m_iHeader83 = 150;
        d.m_iProcSmooth = 1;
        d.m_iProcYMath = 1;
    });
    // With an empty path the command would run without its file argument, so the test stops here.
    ASSERT_FALSE(path.empty());
    const ectest::CommandResult run = ectest::RunEcctl("datainfo " + path);
    ASSERT_EQ(run.status, 0) << run.out;
    // With exceptions off, output that is not JSON gives a discarded value, and the next assertion
    // can print what the program said.
    const auto out = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(out.is_discarded()) << run.out;
    EXPECT_EQ(out["Filename"], "fit5.bin");
    // Simulation and fit flags are both 1 and the experiment flag 0.
    EXPECT_EQ(out["Source"], "Sim_Fit");
    // Revision 6 shows as F, the sixth letter.
    EXPECT_EQ(out["Model"], "QEL1960F");
    EXPECT_EQ(out["Date"], "5-Jan-2024");
    // Minute 3 and second 9 are padded to two digits, while day 5 in the date is not.
    EXPECT_EQ(out["Time"], "14 : 03 : 09");
    // 250 in m_iHeader82 reads as 2.50.
    EXPECT_EQ(out["ROM Vers"], "2.50");
    EXPECT_EQ(out["Prog Vers"], "");
    EXPECT_EQ(out["Header"], "Ferrocene");
    EXPECT_EQ(out["Note"], "fitted");
    // Array comparison also fixes the order of the names.
    EXPECT_EQ(out["Data Proc Performed"], nlohmann::json({ "Smoothing", "Y Math Operation" }));

    // A missing file and a file that is not a data file are refused with the reason.
    const ectest::CommandResult missing = ectest::RunEcctl("datainfo " + dir + "/missing.bin");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find("missing.bin"), std::string::npos) << missing.out;
    const std::string text = dir + "/notdata.bin";
    // The file must exist, so that its content is what gets refused.
    ASSERT_TRUE(plat::WriteFileAtomic(text, "hello", 5));
    const ectest::CommandResult bad = ectest::RunEcctl("datainfo " + text);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("was not opened: Not a proper data file."), std::string::npos) << bad.out;
}
