// The probe settings file secm.cfg and the stepper position check: the file of the start values
// byte for byte, a round trip of changed values and of the widest values the program's positioners
// write, a shorter file read by the fields it holds, the files refused whole (another identifier,
// calibrations the probe dialog refuses, positions no stage gives, a folder), a write that fails
// leaving the earlier file whole, and the check against the virtual stage with its 137 and its
// faults.
#include "control/inactive/probe/probesettings.h"

#include "control/StageFixture.h"
#include "control/inactive/probe/CProbe.h"
#include "control/inactive/probe/CZaberLayer.h"
#include "doc/CEcDoc.h"
#include "platform/basepath.h"
#include "platform/files.h"
#include "secm/positionerstate.h"
#include "support/FileSizeLimit.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

class ProbeSettings : public stagetest::StageTest
{
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        CEcDoc::KeepSettingsFile(true);
    }
    void TearDown() override
    {
        CEcDoc::KeepSettingsFile(false);
        StageTest::TearDown();
    }
    ectest::TempHome m_home;
};

TEST_F(ProbeSettings, WritesTheStartValuesAndReadsChangedOnesBack)
{
    CEcDoc doc;
    const std::string path = plat::HomeFolder() + "/secm.cfg";
    ASSERT_EQ(doc.m_strSecmCfgPathAlt, path);
    doc.WriteProbeSettings(1);
    EXPECT_EQ(Slurp(path), Slurp(EC_SOURCE_DIR "/tests/control/data/secm_start.cfg"));

    // Every value changed, written over the file read, the start values restored, read again.
    doc.ReadProbeSettings();
    for (int a = 0; a < 3; ++a) {
        g_fInchCalClicks[a] = 1500.5f + a;
        g_fPiezoRange[a] = 48000.25f + a;
        g_nInchPhase[a] = 1;
        g_nInchClickCount[a] = 7 + a;
        g_nInchCounter[a] = 4000 + a;
        g_dStepperZero[a] = 1.5 + a;
        g_dStepperPos[a] = 25000.25 + a;
        g_iStepperWordLo[a] = 40000 + a;
        g_iStepperWordHi[a] = 65535 - a;
    }
    doc.WriteProbeSettings(0);
    positioner::ResetPositionerState();
    doc.ReadProbeSettings();
    EXPECT_EQ(Slurp(path).size(), 252u);
    for (int a = 0; a < 3; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(g_fInchCalClicks[a], 1500.5f + a);
        EXPECT_EQ(g_fPiezoRange[a], 48000.25f + a);
        EXPECT_EQ(g_nInchPhase[a], 1);
        EXPECT_EQ(g_nInchClickCount[a], 7 + a);
        EXPECT_EQ(g_nInchCounter[a], 4000 + a);
        EXPECT_EQ(g_dStepperZero[a], 1.5 + a);
        EXPECT_EQ(g_dStepperPos[a], 25000.25 + a);
        EXPECT_EQ(g_iStepperWordLo[a], 40000 + a);
        EXPECT_EQ(g_iStepperWordHi[a], 65535 - a);
    }
    // The words come X low, X high, Y low ...
    const std::string bytes = Slurp(path);
    EXPECT_EQ(static_cast<unsigned char>(bytes[232]), 0xFF); // X high 65535
    EXPECT_EQ(static_cast<unsigned char>(bytes[236]), 0x41); // Y low 40001
}

// The reader takes the widest value each writer of the file gives: the top of a reverse inchworm
// sweep at the distance ratio 1.1, a counter that a fast forward step folds below the sweep, a
// Zaber stage at the end of its 32-bit microstep count and a zero set from an inchworm position.
TEST_F(ProbeSettings, ReadsBackTheWidestValuesItsWritersWrite)
{
    CEcDoc doc;
    int folded = 54699;
    int up = 1;
    CProbe::StepCounter(folded, up, 47000, 50000, 3000);
    ASSERT_LT(folded, 0);
    const float zaberEnd = static_cast<float>(-2147483648.0 * CZaberLayer::kMicrostepUm);
    g_nInchCounter[0] = 3000 + 51700;
    g_nInchCounter[1] = folded;
    g_dStepperPos[2] = zaberEnd;
    g_dStepperZero[0] = 2.5e9f;
    ASSERT_EQ(doc.WriteProbeSettings(1), 1);
    positioner::ResetPositionerState();
    doc.ReadProbeSettings();
    EXPECT_EQ(probesettings::Refusal(), "");
    EXPECT_EQ(g_nInchCounter[0], 54700);
    EXPECT_EQ(g_nInchCounter[1], folded);
    EXPECT_EQ(g_dStepperPos[2], zaberEnd);
    EXPECT_EQ(g_dStepperZero[0], 2.5e9f);
}

// A file shorter than the layout (an earlier version's) sets the fields it holds whole and leaves
// the rest, the field it cuts included; a write over it gives the whole layout.
TEST_F(ProbeSettings, AShorterFileSetsTheFieldsItHolds)
{
    CEcDoc doc;
    std::string bytes = Slurp(EC_SOURCE_DIR "/tests/control/data/secm_start.cfg");
    const int counter = 4321;
    std::memcpy(bytes.data() + 56, &counter, sizeof counter);
    bytes.resize(62); // X's counter whole, Y's cut
    std::ofstream(doc.m_strSecmCfgPathAlt, std::ios::binary) << bytes;
    g_fInchCalClicks[0] = 1234.0f;
    g_nInchCounter[1] = 888;
    g_dStepperPos[0] = 12.5;
    doc.ReadProbeSettings();
    EXPECT_EQ(probesettings::Refusal(), "");
    EXPECT_EQ(g_fInchCalClicks[0], 10000.0f);
    EXPECT_EQ(g_nInchCounter[0], counter);
    EXPECT_EQ(g_nInchCounter[1], 888);
    EXPECT_EQ(g_dStepperPos[0], 12.5);
    ASSERT_EQ(doc.WriteProbeSettings(0), 1);
    EXPECT_EQ(Slurp(doc.m_strSecmCfgPathAlt).size(), 252u);
}

// A write that fails halfway (here: files of this process may not grow past 100 bytes) leaves
// the earlier file whole, the bytes kept beyond the written ones included, and says so.
TEST_F(ProbeSettings, AWriteThatFailsLeavesTheEarlierFile)
{
    CEcDoc doc;
    const std::string& path = doc.m_strSecmCfgPathAlt;
    ASSERT_EQ(doc.WriteProbeSettings(1), 1);
    {
        std::ofstream tail(path, std::ios::binary | std::ios::app);
        tail << "kept tail";
    }
    doc.ReadProbeSettings();
    const std::string before = Slurp(path);
    ASSERT_EQ(before.size(), 252u + 9u);
    g_dStepperPos[0] = 12345.5;
    {
        ectest::FileSizeLimit limit(100);
        EXPECT_EQ(doc.WriteProbeSettings(0), 0);
        EXPECT_EQ(doc.WriteProbeSettings(1), 0);
    }
    EXPECT_EQ(Slurp(path), before);
    EXPECT_NE(plat::LastFileError().find("secm.cfg"), std::string::npos) << plat::LastFileError();
    // Written in full, the tail stays behind the new values.
    ASSERT_EQ(doc.WriteProbeSettings(0), 1);
    const std::string after = Slurp(path);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(252), "kept tail");
    EXPECT_NE(after.substr(0, 252), before.substr(0, 252));
}

/// The start file with a value put at offset.
template <typename T>
std::string With(std::string bytes, std::size_t at, T v)
{
    std::memcpy(bytes.data() + at, &v, sizeof v);
    return bytes;
}

std::string WithFloat(std::string bytes, std::size_t at, float v)
{
    return With(std::move(bytes), at, v);
}

// A file there is taken whole or not at all: whatever it holds that no writer gives, the positions
// in use stay and the file keeps its bytes.
TEST_F(ProbeSettings, ARefusedFileChangesNothingAndIsLeftAsItWas)
{
    CEcDoc doc;
    const std::string start = Slurp(EC_SOURCE_DIR "/tests/control/data/secm_start.cfg");
    ASSERT_EQ(start.size(), 252u);
    const std::string& fixed = doc.m_strSecmCfgPathAlt;
    std::filesystem::remove(doc.m_strSecmCfgPath);
    std::string otherId = start;
    otherId[0] = 5;
    const std::string to = ", outside 1000 .. 50000";
    const std::string reach = ", outside -2.13071e+008 .. 2.13071e+008";
    struct Refused
    {
        const char* what;
        std::string bytes;
        bool folder;
        std::string reason;
    } cases[] = {
        { "empty", "", false, " is empty" },
        { "another file", "\x93\x11random bytes of another file", false, " is not a probe settings file" },
        { "identifier 5", otherId, false, " is not a probe settings file" },
        { "a folder", "", true, " is not a readable file" },
        { "a zeroed body",
          start.substr(0, 4) + std::string(248, '\0'),
          false,
          " holds a calibration of 0 clicks for X" + to },
        { "negative clicks", WithFloat(start, 16, -1e4f), false, " holds a calibration of -10000 clicks for Z" + to },
        { "clicks below the bound",
          WithFloat(start, 8, 999.0f),
          false,
          " holds a calibration of 999 clicks for X" + to },
        { "a distance of NaN",
          WithFloat(start, 24, std::nanf("")),
          false,
          " holds a calibration distance of nan um for Y" + to },
        { "an infinite distance",
          WithFloat(start, 20, INFINITY),
          false,
          " holds a calibration distance of inf um for X" + to },
        // Positions within what a stage's position words reach, zeros within a float's.
        { "a stepper position of NaN",
          With(start, 100, std::nan("")),
          false,
          " holds a stepper position of nan um for X" + reach },
        { "a stepper zero of 1e300",
          With(start, 76 + 16, 1e300),
          false,
          " holds a stepper zero of 1e+300 um for Z, outside -3.40282e+038 .. 3.40282e+038" },
        { "a position just beyond the reach",
          With(start, 100 + 8, -2.2e8),
          false,
          " holds a stepper position of -2.2e+008 um for Y" + reach },
        { "a calibration in a shorter file",
          WithFloat(start, 8, 0.0f).substr(0, 12),
          false,
          " holds a calibration of 0 clicks for X" + to },
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(fixed);
        if (c.folder)
            std::filesystem::create_directory(fixed);
        else
            std::ofstream(fixed, std::ios::binary) << c.bytes;
        g_dStepperPos[0] = 12.5;
        g_fInchCalClicks[0] = 1234.0f;
        g_fPiezoRange[1] = 4321.0f;
        doc.ReadProbeSettings();
        EXPECT_EQ(probesettings::Refusal(), fixed + c.reason);
        EXPECT_EQ(g_dStepperPos[0], 12.5);
        EXPECT_EQ(g_fInchCalClicks[0], 1234.0f);
        EXPECT_EQ(g_fPiezoRange[1], 4321.0f);
        if (!c.folder) {
            EXPECT_EQ(Slurp(fixed), c.bytes);
        }
    }
    // A folder at the fixed path gives way to the program folder's file.
    std::filesystem::remove_all(fixed);
    std::filesystem::create_directory(fixed);
    std::ofstream(doc.m_strSecmCfgPath, std::ios::binary) << start;
    doc.ReadProbeSettings();
    EXPECT_EQ(probesettings::Refusal(), "");
    EXPECT_EQ(g_dStepperPos[0], 0.0);
    EXPECT_EQ(g_fInchCalClicks[0], 10000.0f);
    std::filesystem::remove(doc.m_strSecmCfgPath);
    std::filesystem::remove_all(fixed);
}

TEST(StepperWords, ToPosition)
{
    struct Case
    {
        const char* what;
        int motorType;
        int low;
        int high;
        float um;
    };
    const Case cases[] = {
        { "the stored start words", 0, 32768, 0, 0.0f },
        { "one period of 16000 nm", 0, 32768, 1, 16.0f },
        { "motor type 2 halves its 10000 nm", 2, 32768, 1, 5.0f },
        { "a high word of 0xFFFF is -1 period", 1, 32768, 0xFFFF, -10.0f },
        { "inside the period", 0, 32770, 1, 16.001f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_iMotorType = c.motorType;
        g_dStepperPeriodNm = positioner::PeriodNmForMotorType(c.motorType);
        EXPECT_FLOAT_EQ(CEcDoc::StepperWordsToPosition(c.low, c.high), c.um);
    }
    positioner::ResetPositionerState();
}

TEST_F(ProbeSettings, CheckStoresTheWordsAndSends137OnlyForAMove)
{
    struct Case
    {
        const char* options;
        std::size_t queries;
        std::size_t sent137;
        double x;
        int xLow;
        int xHigh;
    };
    const Case cases[] = {
        { "16,0,0", 3, 1, 16.0, 32768, 1 },
        { "0.09,0.09,0.09", 3, 0, 0.09, 32948, 0 },
        { "0.1,0,0", 3, 1, 0.1, 32968, 0 },
        { "0,0.2,0", 3, 1, 0.0, 32768, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        positioner::ResetPositionerState();
        VirtualInstrument vi({ "--stage", "stepper", "--stage-at", c.options });
        ectest::Connect(vi);
        CEcDoc doc;
        doc.CheckStepperPositions();
        ectest::Settle();
        EXPECT_EQ(ectest::FrameWords(vi, 134).size(), c.queries);
        EXPECT_EQ(ectest::FrameWords(vi, 137).size(), c.sent137);
        EXPECT_NEAR(g_dStepperPos[0], c.x, 1e-4);
        EXPECT_EQ(g_iStepperWordLo[0], c.xLow);
        EXPECT_EQ(g_iStepperWordHi[0], c.xHigh);
        EXPECT_EQ(doc.m_iStepperMoved, c.sent137 == 1 ? 1 : 0);
    }
    EXPECT_TRUE(m_ui.Boxes().empty());
}

TEST_F(ProbeSettings, CheckStopsAtAControllerWithoutPositionOrReply)
{
    {
        VirtualInstrument vi({ "--stage", "stepper", "--stage-at", "16,0,0", "--fault", "pos65535" });
        ectest::Connect(vi);
        CEcDoc doc;
        g_iStepperWordLo[0] = 1000;
        doc.CheckStepperPositions();
        ectest::Settle();
        EXPECT_EQ(ectest::FrameWords(vi, 134).size(), 1u);
        EXPECT_TRUE(ectest::FrameWords(vi, 137).empty());
        EXPECT_EQ(g_iStepperWordLo[0], 1000);
        EXPECT_EQ(g_dStepperPos[0], 0.0);
        EXPECT_TRUE(m_ui.Boxes().empty());
    }
    // A stage that does not answer 134 at all: the check ends like a failed link.
    VirtualInstrument vi;
    ectest::Connect(vi);
    CEcDoc doc;
    doc.CheckStepperPositions();
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].text, "Cannot open com port.\n\nMake sure the instrument is connected and powered on.");
    EXPECT_EQ(doc.m_iStepperQueries, 1);
    EXPECT_EQ(doc.m_iStepperMoved, 0);
}

} // namespace
