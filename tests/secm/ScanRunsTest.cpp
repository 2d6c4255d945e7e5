// The scanning-probe runs end to end through the document against the virtual stage and its probe
// on a real pseudo-terminal: an amperometric piezo image over a conducting disk (its line
// commands, the first line measured twice, the retrieve record, the disk in the image), the
// dispatcher's refusals of rasters the buffers cannot hold, probe scan curves, and approach
// curves that stop at their targets over a conductor and an insulator.
#include "ProbeRunFixture.h"
#include "datafile/RetrieveRecord.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/NullDC.h"
#include "engine/RunFixture.h"
#include "engine/headlessrun.h"
#include "engine/runerrors.h"
#include "engine/runobserver.h"
#include "secm/positionerstate.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

/// What a run's engine holds when it returns and the document does not take.
struct RunImage
{
    std::vector<float> probe;
    float i0 = 0;
    int nX = 0;
    int nY = 0;
    float At(int column, int row) const
    {
        return probe[static_cast<std::size_t>(row) * CRunEngine::kImageSide + column];
    }
};

class ScanRuns : public runtest::DocumentRunTest
{
protected:
    void SetUp() override
    {
        DocumentRunTest::SetUp();
        positioner::ResetPositionerState();
        engine::SetRunObserver([this](const CRunEngine& e) {
            m_image.probe.assign(e.m_pImage1, e.m_pImage1 + CRunEngine::kImageSide * CRunEngine::kImageSide);
            m_image.i0 = e.m_scan.i0Signed;
            m_image.nX = e.m_scan.nX;
            m_image.nY = e.m_scan.nY;
        });
    }
    void TearDown() override
    {
        engine::SetRunObserver({});
        positioner::ResetPositionerState();
        g_iSaveRetrieve = 0;
        DocumentRunTest::TearDown();
    }

    /// A document of the technique on model 2220, the probe's sensitivity 1e-9 A/V.
    static std::unique_ptr<CEcDoc> MakeDoc(int technique, int model = 2220)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, technique, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_iInstrumentModel = model;
        s.m_iSensitivity = s.m_iSensitivity2 = 8;
        s.m_fSensitivity = s.m_fSensitivity2 = 1e-9f;
        s.m_fQuietTime = 0.2f;
        return doc;
    }
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& b : m_ui.Boxes())
            texts.push_back(b.text);
        return texts;
    }

    runtest::NullDC m_dc;
    RunImage m_image;
};

} // namespace

TEST_F(ScanRuns, PiezoImageOverADiskStreamsElevenLinesAndShowsTheDisk)
{
    // Model 2210 gets the piezo's line words and the short axis's steps as 2220 does.
    for (const int model : { 2220, 2210 }) {
        SCOPED_TRACE(model);
        positioner::ResetPositionerState();
        VirtualInstrument vi({ "--probe", "disk", "--speed", "10" });
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        Connect(vi);
        auto doc = MakeDoc(tech::SECM, model);
        // After the document, which takes the option from the settings file.
        g_iSaveRetrieve = 1;
        CParamBlock& s = doc->m_setup;
        s.m_fXDist = s.m_fYDist = 100;
        s.m_fIncrDist = 10;
        s.m_fIncrTime = 0.02f;
        s.m_iPositioner = 2; // "Piezo"
        doc->RunExperiment(m_dc);
        EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
        EXPECT_EQ(doc->m_iRunFailed, 0);
        // Images show no remaining time.
        EXPECT_TRUE(probetest::RemainingSeconds(m_dc).empty());

        // One line command per line, the first line twice: 43 words, 10 points, the piezo, the
        // line's start at the piezo's 0.5 V and a step of 10 um over its 10000 um.
        const auto lines = ectest::FrameWords(vi, 76);
        ASSERT_EQ(lines.size(), 11u);
        for (const auto& w : lines) {
            ASSERT_EQ(w.size(), 43u);
            EXPECT_EQ(w[16], 10);
            EXPECT_EQ(w[17], 3276);
            EXPECT_EQ(w[19] + 65536 * w[20], static_cast<int>(10.0f / 10000 * 0.9f * 65535.0f * 65536.0f));
            EXPECT_EQ(w[21], 1);
            // 0.02 s of 2 us conversions, counted in single precision: 10000 a pixel.
            EXPECT_EQ(w[26], 10000);
        }
        // Nine steps of the Y piezo between the ten lines after the first, the last one beyond.
        const auto steps = ectest::FrameWords(vi, 64);
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back(), (std::vector<int>{ static_cast<int>((100.0f / 10000 * 9 + 0.5f) * 65535 / 10) }));
        // The retrieve record holds the header and one value per pixel measured.
        const auto bytes = std::filesystem::file_size(retrieve::RecordPath());
        EXPECT_EQ(bytes / 4 - retrieve::HeaderLayout().size(), 110u);

        // The disk (centre 50, 50 um, radius 25) gives feedback; the corners hinder the diffusion.
        // Column c is read one increment on from the line's start, at X = 10 (c + 1); row r at
        // Y = 10 r.
        ASSERT_EQ(m_image.nX, 10);
        ASSERT_EQ(m_image.nY, 10);
        EXPECT_NE(m_image.i0, 0.0f);
        EXPECT_NEAR(std::fabs(m_image.At(4, 5)), 2e-9f * 1.266f, 0.05e-9f);
        EXPECT_NEAR(std::fabs(m_image.At(9, 0)), 2e-9f * 0.80f, 0.05e-9f);
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < 10; ++column)
                EXPECT_GT(m_image.At(column, row) * m_image.i0, 0.0f) << column << "," << row;
        EXPECT_EQ(m_image.At(10, 0), 0.0f);
        g_hComPort.Close();
    }
}

TEST_F(ScanRuns, StepperImageFliesTheFirstLineBackAtTheChosenReverseSpeed)
{
    VirtualInstrument vi({ "--probe", "conductor", "--speed", "10" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    auto doc = MakeDoc(tech::SECM);
    CParamBlock& s = doc->m_setup;
    s.m_fXDist = s.m_fYDist = 20;
    s.m_fIncrDist = 10;
    s.m_fIncrTime = 0.1f;
    s.m_iPositioner = 1; // "Stepper"
    s.m_iHeader53 = 3;   // "Imaging Rev Scan Speed" "0.5X"
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();

    // The X stepper's fly-backs: after the first pass at 3 x 100 um/s x 1/6, after the two later
    // passes at 3 x 100 um/s.
    std::vector<int> speeds;
    for (const auto& w : ectest::FrameWords(vi, 133))
        if (w.size() == 6 && w[0] == 1 && (w[5] & 1) == 0)
            speeds.push_back(w[3] + 65536 * w[4]);
    ASSERT_EQ(speeds.size(), 3u);
    EXPECT_NEAR(speeds[0], 50000, 1);
    EXPECT_NEAR(speeds[1], 300000, 1);
    EXPECT_NEAR(speeds[2], 300000, 1);
    g_hComPort.Close();
}

TEST_F(ScanRuns, ScanCurveLineIsTimedByItsIncrementTimeOnEveryPositioner)
{
    // The line command's timer words and the interval the instrument reads from them: the piezo's
    // and a tilted line's as the stepper's.
    struct Case
    {
        const char* what;
        int selection; ///< 0 Auto, 1 Stepper
        float xTilt;
        int positionerWord;
    };
    const Case cases[] = {
        { "piezo", 0, 0, 1 },
        { "stepper", 1, 0, 0 },
        { "piezo with X tilt", 0, 0.1f, 1 },
    };
    CRunEngine fresh;
    fresh.SetSamplingTimer(0.05f);
    const int timer[3] = { fresh.m_params[235], fresh.m_params[237], fresh.m_params[238] };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        positioner::ResetPositionerState();
        VirtualInstrument vi({ "--probe", "conductor", "--stage-at", "100,100,500" });
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        Connect(vi);
        auto doc = MakeDoc(tech::PSC);
        CParamBlock& s = doc->m_setup;
        s.m_fXDist = 15;
        s.m_fIncrDist = 5;
        s.m_fIncrTime = 0.05f;
        s.m_fQuietTime = 0;
        s.m_iPositioner = c.selection;
        doc->m_fProbeScanParam[0] = c.xTilt;
        doc->RunExperiment(m_dc);
        EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
        EXPECT_EQ(doc->m_data.m_iPointCount, 3);

        nlohmann::json line;
        for (const auto& f : vi.Events("frame"))
            if (f["code"] == 76)
                line = f;
        ASSERT_FALSE(line.is_null());
        const std::vector<int> w = line["words"].get<std::vector<int>>();
        ASSERT_EQ(w.size(), 43u);
        EXPECT_EQ(w[21], c.positionerWord);
        EXPECT_EQ(w[37], c.xTilt != 0 ? 1 : 0);
        EXPECT_EQ((std::vector<int>{ w[27], w[28], w[29] + 65536 * w[30] }),
                  (std::vector<int>{ timer[0], timer[1], timer[2] }));
        EXPECT_NEAR(line["interval_s"].get<double>(), 0.05, 1e-6);
        g_hComPort.Close();
    }
}

TEST_F(ScanRuns, RefusesRastersAndCurvesItCannotMake)
{
    struct Case
    {
        const char* what;
        int technique;
        float x;
        float y;
        float increment;
        const char* text;
    };
    const Case cases[] = {
        { "X 100 at increment 60",
          tech::SECM,
          100,
          100,
          60,
          "Minimum 2 points needed for X direction.\nPlease readjust distance or increment." },
        { "600 pixels in X", tech::SECM, 600, 10, 1, "Maximum 512 points in X direction." },
        { "513 pixels in Y", tech::SECM, 10, -513, 1, "Maximum 512 points in Y direction." },
        { "patterning's buffers alike", tech::SPC, 513, 10, 1, "Maximum 512 points in X direction." },
        { "512 pixels fit", tech::SECM, 512, 2, 1, nullptr },
        { "a curve shorter than one increment",
          tech::PSC,
          0.5f,
          0,
          1,
          "Travel distance is shorter than one increment.\nPlease readjust distance or increment." },
        { "one increment is a curve", tech::PSC, -1, 0, 1, nullptr },
    };
    // Given straight to an engine, as a macro or a data file could give them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRunEngine e;
        e.m_iTechnique = c.technique;
        e.m_fXDistance = c.x;
        e.m_fYDistance = c.y;
        e.m_fIncrDist = c.increment;
        e.m_fIncrTime = 0.02f;
        const int code = e.EstimateDuration();
        EXPECT_EQ(std::string(engine::RunErrorText(code)), c.text ? c.text : "");
    }

    // The run itself shows the box and measures nothing.
    VirtualInstrument vi({ "--probe", "conductor" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    CRunEngine e;
    e.m_iTechnique = tech::SECM;
    e.m_iModel = 2220;
    e.m_fXDistance = 600;
    e.m_fYDistance = 10;
    e.m_fIncrDist = 1;
    e.m_fIncrTime = 0.02f;
    EXPECT_EQ(e.Run(m_dc), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Maximum 512 points in X direction." });
    EXPECT_TRUE(ectest::FrameWords(vi, 76).empty());
}

TEST_F(ScanRuns, ApproachStopsAtItsTargetOverAConductorAndAnInsulator)
{
    struct Case
    {
        const char* substrate;
        float ratio;
    };
    for (const Case& c : { Case{ "conductor", 200 }, Case{ "insulator", 50 } }) {
        SCOPED_TRACE(c.substrate);
        positioner::ResetPositionerState();
        VirtualInstrument vi({ "--probe", c.substrate, "--stage-at", "0,0,1000", "--speed", "10" });
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        Connect(vi);
        auto doc = MakeDoc(tech::PAC);
        CParamBlock& s = doc->m_setup;
        s.m_fEndCurrentRatio = c.ratio;
        s.m_iEndCurrentMode = 0;
        s.m_fMaxIncr = 5;
        s.m_fWithdrawDist = 50;
        s.m_fIncrTime = 0.01f;
        s.m_iPositioner = 0; // the stepper
        const std::size_t beeps = m_ui.Beeps().size();
        doc->RunExperiment(m_dc);
        EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();
        EXPECT_TRUE(probetest::RemainingSeconds(m_dc).empty());
        // The approach's end is heard, and then the run's.
        EXPECT_EQ(m_ui.Beeps().size(), beeps + 2);
        const int n = doc->m_data.m_iPointCount;
        ASSERT_GT(n, 3);
        // The first step is 0.9 x Max Incr; the last reading reaches the target, none before it.
        EXPECT_NEAR(doc->m_pRawX[0], 0.9f * 5, 1e-4f);
        const float i0 = std::fabs(m_image.i0);
        ASSERT_GT(i0, 0.0f);
        const float last = std::fabs(doc->m_pRawY[n - 1]) / i0;
        const float before = std::fabs(doc->m_pRawY[n - 2]) / i0;
        if (c.ratio > 100) {
            EXPECT_GE(last, 2.0f);
            EXPECT_LT(before, 2.0f);
        } else {
            EXPECT_LE(last, 0.5f);
            EXPECT_GT(before, 0.5f);
        }
        // The approach's frame: 25 words, the samples per reading at word 18, the Z stepper.
        const auto frames = ectest::FrameWords(vi, 75);
        ASSERT_EQ(frames.size(), 1u);
        ASSERT_EQ(frames[0].size(), 25u);
        CRunEngine e;
        e.m_fIncrTime = 0.01f;
        e.m_iLineFrequency = g_iLineFrequency;
        EXPECT_EQ(frames[0][17], e.ApproachSamples());
        EXPECT_EQ(frames[0][18], 3);
        // The stage made the steps the curve counts: withdrawn from 1000 um by 50, forwards by the
        // curve's last distance, and the final one-step move back that reports where it stands.
        EXPECT_NEAR(g_dStepperPos[2], 1000 - 50 + doc->m_pRawX[n - 1] - 0.001, 0.002);
        g_hComPort.Close();
    }
}

TEST_F(ScanRuns, ApproachHalvesItsCurveWhenTheBufferFills)
{
    // 5 nm steps over an insulator from 10 um: more readings than a buffer of 1000 points holds.
    // (A setting out of the list keeps the length in force.)
    g_iDataLength = -1;
    g_nSystemDataLength = 1000;
    VirtualInstrument vi({ "--probe", "insulator", "--stage-at", "0,0,1000", "--speed", "10" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    Connect(vi);
    auto doc = MakeDoc(tech::PAC);
    CParamBlock& s = doc->m_setup;
    s.m_fEndCurrentRatio = 50;
    s.m_iEndCurrentMode = 0;
    s.m_fMaxIncr = 0.005f;
    s.m_fWithdrawDist = 0;
    s.m_fIncrTime = 0.001f;
    s.m_iPositioner = 0;
    g_iSaveRetrieve = 1;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << BoxTexts().front();

    // Every reading is in the retrieve record as its distance and current.
    std::ifstream in(retrieve::RecordPath(), std::ios::binary);
    std::vector<float> values(std::filesystem::file_size(retrieve::RecordPath()) / 4);
    in.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(values.size() * 4));
    values.erase(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(retrieve::HeaderLayout().size()));
    const auto z = [&](int reading) { return values[2 * (reading - 1)]; };
    const auto i = [&](int reading) { return values[2 * (reading - 1) + 1]; };
    const int readings = static_cast<int>(values.size() / 2);
    ASSERT_GT(readings, 1001);
    ASSERT_LT(readings, 1997);

    // At 999 points the first 998 became 499 averaged pairs; every second reading from then on.
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 499 + (readings - 999) / 2);
    for (int j = 0; j < 499; ++j) {
        ASSERT_FLOAT_EQ(doc->m_pRawX[j], (z(2 * j + 1) + z(2 * j + 2)) / 2) << j;
        ASSERT_FLOAT_EQ(doc->m_pRawY[j], (i(2 * j + 1) + i(2 * j + 2)) / 2) << j;
    }
    for (int j = 499; j < n; ++j) {
        ASSERT_EQ(doc->m_pRawX[j], z(1001 + 2 * (j - 499))) << j;
        ASSERT_EQ(doc->m_pRawY[j], i(1001 + 2 * (j - 499))) << j;
    }
}

TEST(ApproachSamples, WholeLineCyclesOfTheIncrementTime)
{
    struct Case
    {
        const char* what;
        int hz;
        float incrTime;
        int fast;
        int motor;
        float conversion;
        int samples;
    };
    const Case cases[] = {
        { "60 Hz, 0.05 s, normal: 6 cycles", 60, 0.05f, 0, 0, 1e-5f, 10000 },
        { "fast stepper: half of it", 60, 0.05f, 1, 0, 1e-5f, 5000 },
        { "fast piezo stays normal", 60, 0.05f, 1, 1, 1e-5f, 10000 },
        { "50 Hz, 0.2 s: 20 cycles", 50, 0.2f, 0, 0, 1e-5f, 40000 },
        { "50 Hz beyond the word: 60000", 50, 0.2f, 0, 0, 2e-6f, 60000 },
        { "60 Hz beyond the word: 58333", 60, 0.2f, 0, 0, 2e-6f, 58333 },
        { "under one cycle: the time itself", 60, 0.001f, 0, 0, 1e-5f, 200 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRunEngine e;
        e.m_iLineFrequency = c.hz;
        e.m_fIncrTime = c.incrTime;
        e.m_fConversionTime = c.conversion;
        e.m_iPacOption = c.fast;
        e.m_iPositioner = c.motor;
        EXPECT_EQ(e.ApproachSamples(), c.samples);
    }
}

TEST_F(ScanRuns, AnImageAsWideAsThePiezoRangeUsesThePiezo)
{
    // A 100 um piezo on both axes: a distance equal to the range fits; a micrometre more goes to
    // the stepper, with the warning only when the piezo was asked for.
    struct Case
    {
        const char* what;
        int selection; ///< 0 Auto, 1 Stepper, 2 Piezo
        float x;
        float y;
        int piezo;
        bool warned;
    };
    const Case cases[] = {
        { "Auto at the range", 0, 100, -100, 1, false },
        { "Auto a micrometre beyond", 0, 101, 100, 0, false },
        { "Piezo at the range", 2, 100, 100, 1, false },
        { "Piezo a micrometre beyond in Y", 2, 100, -101, 0, true },
        { "Stepper within the range", 1, 50, 50, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        CRunEngine e;
        e.m_fPiezoRange[0] = e.m_fPiezoRange[1] = 100;
        e.m_iPositioner = c.selection;
        EXPECT_EQ(e.ChooseImagingMotor(std::fabs(c.x), std::fabs(c.y)), c.piezo);
        EXPECT_EQ(e.m_params[274], c.piezo);
        EXPECT_EQ(BoxTexts(),
                  c.warned ? std::vector<std::string>{ "Imaging size exceeds piezo range.\nStepper motor will be used "
                                                       "for imaging." }
                           : std::vector<std::string>{});
    }
}
