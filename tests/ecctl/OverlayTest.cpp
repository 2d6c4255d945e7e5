// ecctl overlay: a second data file beside the present data as the overlay and parallel layouts
// present it, run as the program.
#include "datafile/CExpData.h"
#include "support/DataFiles.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

TEST(EcctlOverlay, PresentsTheSecondFileInTheLayout)
{
    const std::string dir = ectest::MakeTempDir("overlay");
    const std::string present = ectest::WriteDataFile(dir, "present.bin", [](CExpData& d) {
        ectest::FillCv(d, 300, 1.0f, "present");
        d.m_iCurrentDensity = 1;
        d.m_fElectrodeArea = 2.0f;
    });
    const std::string file = ectest::WriteDataFile(dir, "second.bin", [](CExpData& d) {
        ectest::FillCv(d, 100, 4.0f, "second");
        d.m_fElectrodeArea = 2.0f;
    });
    ASSERT_FALSE(present.empty());
    ASSERT_FALSE(file.empty());

    // In the overlay the file's currents follow the present data's current density; in the
    // parallel layout they stay in amperes.
    struct Case
    {
        const char* layout;
        double lastY;
    };
    // The file's one segment: 0.1 V at 1 mV per point in single precision ends at point 99.
    const Case cases[] = { { "1", 3.96e-7 / 2.0 }, { "2", 3.96e-7 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        const ectest::CommandResult run = ectest::RunEcctl("overlay " + present + " " + file + " --layout " + c.layout);
        ASSERT_EQ(run.status, 0) << run.out;
        const auto out = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_FALSE(out.is_discarded()) << run.out;
        EXPECT_EQ(out["m_iPointCount"], 100);
        EXPECT_EQ(out["m_iWindowFirst"], 0);
        EXPECT_EQ(out["m_iWindowLast"], 99);
        EXPECT_EQ(out["m_iPlotLayout"], std::stoi(c.layout));
        EXPECT_EQ(out["m_pDispY"]["count"], 99);
        EXPECT_NEAR(out["m_pDispY"]["last"].get<double>(), c.lastY, c.lastY * 1e-6);
        EXPECT_EQ(out["present"]["m_iPointCount"], 300);
    }

    // A missing second file and a bad layout are refused.
    const ectest::CommandResult missing = ectest::RunEcctl("overlay " + present + " " + dir + "/none.bin");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find("cannot be opened"), std::string::npos) << missing.out;
    EXPECT_EQ(ectest::RunEcctl("overlay " + present + " " + file + " --layout 3").status, 2);
}
