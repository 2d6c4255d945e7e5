// ecctl secm image, scan and approach against the virtual stage with its probe: what each prints,
// the image's grid file that ecctl secm plot reads back, the data files read back under their
// model, and the refusals.
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

nlohmann::json JsonSecmRun(const ectest::CommandResult& run)
{
    const auto j = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << run.out;
    return j;
}

// The values of one grid line (the X position first).
std::vector<double> Cells(const std::string& line)
{
    std::vector<double> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ','))
        cells.push_back(std::atof(cell.c_str()));
    return cells;
}

// The rows of a grid file's grids, one after the other, without their header lines.
std::vector<std::vector<double>> GridRows(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != 'X')
            rows.push_back(Cells(line));
    return rows;
}

const std::string kImage = "secm image --port 1 --set m_fXDist=100,m_fYDist=100,m_fIncrDist=10,m_fIncrTime=0.02,"
                           "m_fQuietTime=1,m_iPositioner=2,m_fCurrent=1e-9,m_fTolerance=1,m_iSensIndex=8";

} // namespace

TEST(EcctlSecmRun, ImageOverADiskAsAGrid)
{
    ectest::TempHome home;
    ectest::VirtualInstrument vi({ "--probe", "disk", "--speed", "10" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string csv = home.Path() + "/img.csv";
    const std::string bin = home.Path() + "/img.bin";
    const auto run = ectest::RunEcctl(kImage + " --csv " + csv + " --out " + bin);
    ASSERT_EQ(run.status, 0) << run.out;
    const auto j = JsonSecmRun(run);
    EXPECT_EQ(j["model"], 2220);
    // The image's file is read back under its model, every pixel measured.
    const auto open = ectest::RunEcctl("open " + bin + " --model 2220");
    ASSERT_EQ(open.status, 0) << open.out;
    EXPECT_EQ(JsonSecmRun(open)["image pixels"][0], 100);
    const auto list = ectest::RunEcctl("list " + bin + " --model 2220");
    ASSERT_EQ(list.status, 0) << list.out;
    EXPECT_NE(list.out.find("X/um, Y/um, Current/A"), std::string::npos) << list.out;
    EXPECT_TRUE(j["messages"].empty()) << run.out;
    EXPECT_EQ(j["nX"], 10);
    EXPECT_EQ(j["nY"], 10);
    EXPECT_EQ(j["retrieved"], 110);
    EXPECT_NEAR(std::fabs(j["i0"].get<double>()), 1.6e-9, 0.05e-9);

    // Rows X, columns Y: the disk's centre stands out from the rim of the image.
    std::ifstream in(csv);
    std::string line;
    std::vector<std::vector<double>> rows;
    std::getline(in, line);
    EXPECT_EQ(line, "X/Y,0,10,20,30,40,50,60,70,80,90");
    while (std::getline(in, line) && !line.empty())
        rows.push_back(Cells(line));
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[4][0], 40);
    EXPECT_GT(std::fabs(rows[4][1 + 5]), 1.5 * std::fabs(rows[9][1 + 0]));

    // The grid is the one ecctl secm plot reads.
    const auto plot = ectest::RunEcctl("secm plot " + csv + " --x-dist 100 --y-dist 100 --incr 10 --plot 8");
    EXPECT_EQ(plot.status, 0) << plot.out;
}

TEST(EcctlSecmRun, ScanAndApproachCurves)
{
    ectest::TempHome home;
    {
        ectest::VirtualInstrument vi({ "--probe", "conductor", "--speed", "10" });
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        const std::string out = home.Path() + "/psc.bin";
        const auto run = ectest::RunEcctl("secm scan --port 1 --model 2200 --set m_fXDist=20,m_fIncrDist=1,"
                                          "m_fIncrTime=0.02,m_fQuietTime=0,m_iSensIndex=8 --out "
                                          + out);
        ASSERT_EQ(run.status, 0) << run.out;
        const auto j = JsonSecmRun(run);
        EXPECT_EQ(j["m_iPointCount"], 20);
        EXPECT_EQ(j["retrieved"], 40);
        EXPECT_EQ(j["file"], out);
        // With i2 On the run records the substrate current beside the probe's.
        const auto both = ectest::RunEcctl("secm scan --port 1 --model 2200 --set m_fXDist=20,m_fIncrDist=1,"
                                           "m_fIncrTime=0.02,m_fQuietTime=0,m_iSensIndex=8,m_bI2On=1");
        ASSERT_EQ(both.status, 0) << both.out;
        EXPECT_EQ(JsonSecmRun(both)["m_iPointCount"], 20);
        EXPECT_EQ(JsonSecmRun(both)["retrieved"], 60);
    }
    {
        ectest::VirtualInstrument vi({ "--probe", "insulator", "--stage-at", "0,0,1000", "--speed", "10" });
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        const std::string out = home.Path() + "/pac.bin";
        const auto run = ectest::RunEcctl("secm approach --port 1 --set m_fEndRatio=50,m_fMaxIncr=5,m_fWithdraw=50,"
                                          "m_fIncrTime=0.01,m_fQuietTime=1,m_iSensIndex=8 --out "
                                          + out);
        ASSERT_EQ(run.status, 0) << run.out;
        const auto j = JsonSecmRun(run);
        EXPECT_GT(j["m_iPointCount"].get<int>(), 3);
        EXPECT_EQ(j["retrieved"], 2 * j["m_iPointCount"].get<int>());

        // The curve is read back under the scanning-probe model it was measured on; under the
        // application's model the refusal names the model that reads it.
        const auto open = ectest::RunEcctl("open " + out + " --model 2220");
        ASSERT_EQ(open.status, 0) << open.out;
        EXPECT_EQ(JsonSecmRun(open)["m_iPointCount"], j["m_iPointCount"]);
        const auto list = ectest::RunEcctl("list " + out + " --model 2220");
        ASSERT_EQ(list.status, 0) << list.out;
        EXPECT_NE(list.out.find("Distance/um, Current/A"), std::string::npos) << list.out;
        EXPECT_EQ(ectest::RunEcctl("datainfo " + out + " --model 2200").status, 0);
        const auto refused = ectest::RunCommand(std::string(EC_BIN_DIR) + "/ecctl open " + out + " 2>&1");
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.out.find("This file belongs to a non-valid technique. Data can not be read. (Probe "
                                   "Approach Curve under model 1960; --model 2220 reads it)"),
                  std::string::npos)
            << refused.out;
        const auto bad = ectest::RunCommand(std::string(EC_BIN_DIR) + "/ecctl open " + out + " --model x 2>&1");
        EXPECT_EQ(bad.status, 2);
        EXPECT_NE(bad.out.find("--model needs an instrument model number"), std::string::npos) << bad.out;
    }
}

// A fresh stage stands where an approach with the document's parameters can withdraw the probe
// first: the run ends at the current ratio, not at the stepper's reverse end.
TEST(EcctlSecmRun, DefaultApproachOnAFreshStage)
{
    ectest::TempHome home;
    ectest::VirtualInstrument vi({ "--probe", "insulator", "--speed", "10" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const auto run = ectest::RunEcctl("secm approach --port 1 --out " + home.Path() + "/pac.bin");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto j = JsonSecmRun(run);
    EXPECT_EQ(j["m_iRunFailed"], 0);
    EXPECT_GT(j["m_iPointCount"].get<int>(), 3);
    for (const auto& m : j["messages"])
        EXPECT_NE(m.value("text", ""), "Reverse limit hit.") << run.out;
}

TEST(EcctlSecmRun, RefusesBadInput)
{
    ectest::TempHome home;
    for (const char* args : { "secm image --port 1 --model 1960",
                              "secm scan --port 1 --csv x.csv",
                              "secm image",
                              "secm approach --port 1 --set m_fIncrTime=0.5" }) {
        SCOPED_TRACE(args);
        EXPECT_EQ(ectest::RunEcctl(args).status, 2);
    }
}

TEST(EcctlSecmRun, ImpedanceImageWritesZRealThenZImaginary)
{
    ectest::TempHome home;
    ectest::VirtualInstrument vi({ "--probe", "insulator" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string csv = home.Path() + "/imp.csv";
    const auto run = ectest::RunEcctl(
        "secm image --port 1 --set m_iProbeMode=3,m_fFrequency=10000,m_fAmplitude=0.05,"
        "m_fXDist=20,m_fYDist=20,m_fIncrDist=10,m_fIncrTime=0.02,m_fQuietTime=1,m_fCurrent=1e-9,m_fTolerance=1 --csv "
        + csv);
    ASSERT_EQ(run.status, 0) << run.out;
    const auto j = JsonSecmRun(run);
    EXPECT_TRUE(j["messages"].empty()) << run.out;
    // Z' and Z'' of each of the four pixels.
    EXPECT_EQ(j["retrieved"], 8);

    // Two grids: Z' of the tip over the insulator (100 kOhm over the hindered law at L = 2), then
    // Z'' of its 100 pF at 10000 Hz.
    const auto rows = GridRows(csv);
    ASSERT_EQ(rows.size(), 4u);
    const double insulator = 1.0 / (0.6553 * std::exp(-2.4035 / 2) + 1.5151 / 2 + 0.292);
    EXPECT_NEAR(rows[0][1], 1e5 / insulator, 0.02e5 / insulator);
    EXPECT_NEAR(rows[2][1], -1.0 / (2 * 3.14159265 * 1e4 * 1e-10), 0.02 / (2 * 3.14159265 * 1e4 * 1e-10));
}

// Every pixel servoes through several impedance measurements after a long approach: tens of
// seconds on a loaded machine.
TEST(EcctlSecmRunSlow, ConstantImpedanceImageWritesHeightThenCurrent)
{
    ectest::TempHome home;
    ectest::VirtualInstrument vi({ "--probe", "insulator", "--probe-gap", "8", "--piezo-range", "100", "--stage",
                                   "stepper+piezo", "--stage-at", "1000,1000,1000" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string csv = home.Path() + "/height.csv";
    // 230 kOhm at 10000 Hz holds the tip where the insulator lets 0.6 of the free current through
    // (its 100 pF is 159 kOhm), about 6 um above the surface.
    const auto run = ectest::RunEcctl(
        "secm image --port 1 --set m_iProbeMode=4,m_fImpedance=2.3e5,m_fTolerance=0.5,m_fMaxIncr=3,"
        "m_fFrequency=10000,m_fAmplitude=0.01,m_fXDist=2,m_fYDist=2,m_fIncrDist=1,m_fIncrTime=0.01,"
        "m_fQuietTime=1,m_fCurrent=1e-9,m_iSensIndex=8 --csv "
        + csv);
    ASSERT_EQ(run.status, 0) << run.out;
    const auto j = JsonSecmRun(run);
    EXPECT_TRUE(j["messages"].empty()) << run.out;
    // The height and the current of each of the four pixels.
    EXPECT_EQ(j["retrieved"], 8);

    // Two grids: the heights (the approach travel from the withdrawn start, the same over the
    // flat insulator), then the currents, hindered below the free 2 nA.
    const auto rows = GridRows(csv);
    ASSERT_EQ(rows.size(), 4u);
    for (int r = 0; r < 2; ++r)
        for (int c = 1; c <= 2; ++c) {
            EXPECT_GT(rows[r][c], 8.0);
            EXPECT_NEAR(rows[r][c], rows[0][1], 0.2);
            EXPECT_GT(std::fabs(rows[2 + r][c]), 0.5e-9);
            EXPECT_LT(std::fabs(rows[2 + r][c]), 2e-9);
        }
}

// An instrument lost in the middle of an image: the run fails, but the pixels measured are the
// present data, saved where the run saves, and the retrieve record reads back as the image.
// A probe run that its error box ended is a failed run wherever the box comes: exit 1, the box on
// stderr, m_iRunFailed; what it measured before the box is saved, and a run that measured nothing
// writes no file. An image's grid holds the pixels measured, the others empty, and none is written
// for an image that measured nothing. A closed-loop axis without calibration ends the run without a box of its own:
// the box of the calibration read says why.
TEST(EcctlSecmRunSlow, ARunEndedByItsErrorBoxFails)
{
    const std::string conductorSeen =
        "Insulator is assumed but conductor is observed.\nPlease check the constant current setting.";
    const std::string stepperLimit = "Stepper motor would exceed its position limit.";
    enum class Grid { NotAsked, None, Partial };
    struct Case
    {
        const char* what;
        std::vector<std::string> instrument;
        std::string args;
        std::string box;
        bool measured;
        Grid grid = Grid::NotAsked; ///< what --csv CSV writes
    };
    const Case cases[] = {
        { "a constant-current image whose approach meets a conductor below the set current",
          { "--probe", "conductor" },
          "secm image --port 1 --set m_iProbeMode=2,m_fXDist=20,m_fYDist=20,m_fIncrDist=10,m_fIncrTime=0.02,"
          "m_fQuietTime=1,m_fCurrent=1e-9,m_fTolerance=1,m_iSensIndex=8 --out OUT --csv CSV",
          conductorSeen,
          false,
          Grid::None },
        { "an image whose instrument stops answering in its second line",
          { "--probe", "disk", "--speed", "10", "--stall-data-after", "60" },
          "secm image --port 1 --set m_fXDist=40,m_fYDist=40,m_fIncrDist=10,m_fIncrTime=0.02,m_fQuietTime=1,"
          "m_iPositioner=2,m_fCurrent=1e-9,m_fTolerance=1,m_iSensIndex=8 --out OUT --csv CSV",
          "Link failed.",
          true,
          Grid::Partial },
        { "a constant-current scan curve the same",
          { "--probe", "conductor", "--speed", "10" },
          "secm scan --port 1 --set m_iProbeMode=2,m_fXDist=20,m_fIncrDist=10,m_fIncrTime=0.02,m_fQuietTime=0,"
          "m_fCurrent=1e-9,m_fTolerance=1,m_iSensIndex=8 --out OUT",
          conductorSeen,
          false },
        { "an approach curve that reaches the stepper's end",
          { "--probe", "insulator", "--stage-at", "0,0,49985", "--probe-gap", "200", "--speed", "10" },
          "secm approach --port 1 --model 2200 --set m_fEndRatio=50,m_fMaxIncr=5,m_fWithdraw=0,m_fIncrTime=0.01,"
          "m_fQuietTime=1,m_iSensIndex=8 --out OUT",
          stepperLimit,
          true },
        { "a constant-height image beyond the stepper's travel",
          { "--probe", "conductor", "--stage-at", "49990,0,1000" },
          "secm image --port 1 --model 2200 --set m_fXDist=100,m_fYDist=100,m_fIncrDist=10,m_fIncrTime=0.02,"
          "m_fQuietTime=1,m_iSensIndex=8 --out OUT",
          stepperLimit,
          false },
        { "a closed-loop image on a controller that holds no calibration",
          { "--probe", "conductor", "--stage", "stepper+piezo", "--fault", "erased" },
          "secm image --port 1 --closed-loop --set m_fXDist=20,m_fYDist=20,m_fIncrDist=10,m_fIncrTime=0.02,"
          "m_fQuietTime=1,m_iSensIndex=8 --out OUT",
          "No Z piezo calibration data is stored. \nPlease calibrate.",
          false },
        { "Z-probe constant current control over an insulator taken for a conductor",
          { "--probe", "insulator", "--speed", "10" },
          "secm zccc --port 1 --set m_fCurrent=3e-9,m_fMaxIncr=0.5,m_fSampleInterval2=0.1,m_fRunTime=5,"
          "m_fQuietTime=0,m_iScanAxis=1",
          "Conductor is assumed but insulator is observed.\nPlease check the constant current setting.",
          true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ectest::TempHome home;
        ectest::VirtualInstrument vi(c.instrument);
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        const std::string out = home.Path() + "/run.bin";
        const std::string csv = home.Path() + "/run.csv";
        std::string args = c.args;
        if (const std::size_t at = args.find("OUT"); at != std::string::npos)
            args.replace(at, 3, out);
        if (const std::size_t at = args.find("CSV"); at != std::string::npos)
            args.replace(at, 3, csv);
        std::string err;
        const auto run = ectest::RunEcctlApart("", args, err);
        EXPECT_EQ(run.status, 1) << run.out;
        std::string box = c.box;
        std::replace(box.begin(), box.end(), '\n', ' ');
        std::string said = "ecctl: the run failed: " + box + "\n";
        const auto j = JsonSecmRun(run);
        std::error_code ec;
        if (c.grid == Grid::None) {
            said += "ecctl: " + csv + " was not written: the run measured no image\n";
            EXPECT_FALSE(std::filesystem::exists(csv, ec));
            EXPECT_EQ(j["pixels"], 0);
        } else if (c.grid == Grid::Partial) {
            // The pixels measured are the first of the raster, line by line along X; the others
            // are empty cells, which ecctl secm plot reads back as pixels not measured.
            const int pixels = j["pixels"].get<int>();
            EXPECT_GT(pixels, 0);
            EXPECT_LT(pixels, 16);
            said += "ecctl: " + csv + " holds a partial image: " + std::to_string(pixels)
                + " of its 16 pixels were measured; the others are left empty\n";
            std::ifstream in(csv);
            std::string line;
            ASSERT_TRUE(std::getline(in, line));
            for (int x = 0; x < 4 && std::getline(in, line); ++x) {
                std::stringstream cells(line + ",");
                std::string cell;
                std::getline(cells, cell, ',');
                for (int y = 0; y < 4 && std::getline(cells, cell, ','); ++y)
                    EXPECT_EQ(cell.empty(), y * 4 + x >= pixels) << line;
            }
            const auto plot = ectest::RunEcctl("secm plot " + csv + " --x-dist 40 --y-dist 40 --incr 10 --plot 8");
            EXPECT_EQ(plot.status, 0) << plot.out;
            EXPECT_EQ(JsonSecmRun(plot)["unmeasured"], 16 - pixels);
        }
        EXPECT_EQ(err, said);
        EXPECT_EQ(j["m_iRunFailed"], 1);
        ASSERT_FALSE(j["messages"].empty()) << run.out;
        EXPECT_EQ(j["messages"].back()["text"], c.box);
        const bool written = std::filesystem::exists(out, ec);
        if (c.args.find("OUT") != std::string::npos) {
            EXPECT_EQ(written, c.measured);
        }
        if (c.measured) {
            EXPECT_GT(j["m_iPointCount"].get<int>() + j.value("pixels", 0), 0);
        }
    }
}

TEST(EcctlSecmRun, ImageOfALostInstrumentIsKeptSavedAndRetrieved)
{
    ectest::TempHome home;
    ectest::VirtualInstrument vi({ "--probe", "disk" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string out = home.Path() + "/lost.bin";
    ectest::CommandResult run;
    std::string err;
    // A second a line, so that the instrument is gone well before the third line ends.
    std::thread ecctl([&] {
        run =
            ectest::RunEcctlApart("",
                                  "secm image --port 1 --set m_fXDist=100,m_fYDist=100,m_fIncrDist=10,m_fIncrTime=0.1,"
                                  "m_fQuietTime=1,m_iPositioner=2,m_fCurrent=1e-9,m_fTolerance=1,m_iSensIndex=8 --out "
                                      + out,
                                  err);
    });
    // Killed once the third line is under way.
    const auto lineCommands = [&vi] {
        int n = 0;
        for (const auto& e : vi.Events("frame"))
            n += e["code"] == 76 ? 1 : 0;
        return n;
    };
    const bool third = vi.WaitForEvent(
        [&](const nlohmann::json& e) { return e["event"] == "frame" && e["code"] == 76 && lineCommands() >= 3; },
        30000);
    vi.Stop(SIGKILL);
    ecctl.join();
    ASSERT_TRUE(third);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(err, "ecctl: the run failed: Link failed.\n");
    const auto j = JsonSecmRun(run);
    EXPECT_EQ(j["m_iRunFailed"], 1);
    EXPECT_EQ(j["file"], out);
    // The first line twice, the second whole, perhaps a part of the third.
    const int values = j["retrieved"].get<int>();
    EXPECT_GE(values, 20);
    EXPECT_LE(values, 30);

    const auto retrieved = ectest::RunEcctl("retrieve " + home.Path() + "/ecstudio.tmp");
    ASSERT_EQ(retrieved.status, 0) << retrieved.out;
    const auto r = JsonSecmRun(retrieved);
    EXPECT_EQ(r["m_data"]["m_iTechnique"], 23);
    EXPECT_EQ(r["m_data"]["m_iImageCols"], 10);
    EXPECT_EQ(r["image pixels"], nlohmann::json::array({ values - 10 }));
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::is_regular_file(out, ec));
}
