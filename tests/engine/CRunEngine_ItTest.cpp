// Amperometric i-t and A.C. amperometry end to end: the document's run against the virtual
// instrument on a real pseudo-terminal, in every read mode with one and two channels, with Stop,
// the buffers halved in long runs, Zero Current and Zero Time, and the sine of A.C. amperometry.
#include "NullDC.h"
#include "RunFixture.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "platform/clock.h"
#include "platform/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

// 0.5 V on 1 MOhm: 0.5 uA on the 1e-6 A/V range.
constexpr double kAmps = 0.5e-6;

struct ItSetup
{
    int technique = tech::IT;
    float interval = 0.1f;
    float runTime = 2;
    int aux = 0;
    float frequency = 1000;
};

class ItRun : public runtest::DocumentRunTest
{
protected:
    void SetUp() override
    {
        DocumentRunTest::SetUp();
        g_iRecordChoice = 1;
        g_iCathodicPositive = 0; // anodic currents positive: y = E / R
    }

    void TearDown() override
    {
        g_iRecordChoice = 3;
        DocumentRunTest::TearDown();
    }

    static std::unique_ptr<CEcDoc> MakeDoc(const ItSetup& c)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, c.technique, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_fInitE = 0.5f;
        s.m_fSampleInterval = c.interval;
        s.m_fSampleInterval2 = c.interval;
        s.m_fRunTime = c.runTime;
        s.m_fQuietTime = 0;
        s.m_iAux = c.aux;
        s.m_fFrequency = c.frequency;
        s.m_iSensitivity = 5;
        s.m_fSensitivity = 1e-6f;
        return doc;
    }

    /// Runs action once the instrument has taken the start frame 26 and `delayMs` more have passed.
    static void AfterStart(const VirtualInstrument& vi, int delayMs, std::function<void()> action)
    {
        auto watch = std::make_shared<std::function<void()>>();
        *watch = [&vi, delayMs, action, watch] {
            if (ectest::FrameWords(vi, 26).empty())
                plat::ScheduleAction(5, *watch);
            else
                plat::ScheduleAction(delayMs, action);
        };
        plat::ScheduleAction(5, *watch);
    }

    runtest::NullDC m_dc;
};

} // namespace

TEST_F(ItRun, ResistorGivesAPointPerInterval)
{
    // 0.1 s for 2 s: 20 points at t = 0.1 .. 2.0 s, ten times the instrument's pace.
    VirtualInstrument vi({ "--r", "1000000", "--speed", "10" });
    Connect(vi);
    auto doc = MakeDoc({});
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    ASSERT_EQ(doc->m_data.m_iPointCount, 20);
    EXPECT_FLOAT_EQ(doc->m_data.m_fSampleInterval, 0.1f);
    for (int k = 0; k < 20; ++k) {
        EXPECT_NEAR(doc->m_pRawX[k], 0.1 * (k + 1), 1e-5) << k;
        EXPECT_NEAR(doc->m_pRawY[k], kAmps, 0.01 * kAmps) << k;
    }
    // The start frame: mode 4, mode word 2, no sine, no second channel; the time's end: the ESC pair.
    const auto starts = ectest::FrameWords(vi, 26);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][19], 4);
    EXPECT_EQ(starts[0][20], 2);
    EXPECT_EQ(starts[0][29], 0);
    EXPECT_EQ(starts[0][34], 0);
    EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
    EXPECT_NE(std::find(m_dc.m_texts.begin(), m_dc.m_texts.end(), "t = +2.000s  i = +5.000e-007A  Q = +1.000e-006C "),
              m_dc.m_texts.end());
}

struct ItModeCase
{
    const char* name;
    ItSetup setup;
    const char* speed;
    int mode;
    int points;
};

class ItModes
    : public ItRun
    , public ::testing::WithParamInterface<ItModeCase>
{ };

// Every read mode: the points and the current of each, and with the auxiliary input recorded its
// voltage as the second curve behind the first.
TEST_P(ItModes, EveryPointIsEOverR)
{
    const ItModeCase& c = GetParam();
    VirtualInstrument vi({ "--r", "1000000", "--aux-in", "-1.5", "--speed", c.speed });
    Connect(vi);
    auto doc = MakeDoc(c.setup);
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const auto starts = ectest::FrameWords(vi, 26);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][19], c.mode);
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, c.points);
    // Single words are counted and need no ESC; the others end on the time with the ESC pair.
    const bool words = c.mode == 0 || c.mode == 1 || c.mode == 20 || c.mode == 21;
    const std::vector<int> endBytes = words ? std::vector<int>{} : std::vector<int>{ 27, 27 };
    EXPECT_EQ(ectest::ControlByteValues(vi), endBytes);
    // One converter count of a word: 10 V / 32768 on 1e-6 A/V.
    const double count = 10.0 / 32768 * 1e-6;
    const double step = doc->m_data.m_fSampleInterval;
    for (int k = 0; k < n; k += std::max(1, n / 100)) {
        ASSERT_NEAR(doc->m_pRawX[k], step * (k + 1), step * 1e-3 + 1e-6) << k;
        ASSERT_NEAR(doc->m_pRawY[k], kAmps, count) << k;
        if (c.setup.aux) {
            // The auxiliary voltage as recorded: V = converter volts with anodic currents positive.
            ASSERT_FLOAT_EQ(doc->m_pRawX[n + k], doc->m_pRawX[k]) << k;
            ASSERT_NEAR(doc->m_pRawY[n + k], -1.5, 1e-3) << k;
        }
    }
    EXPECT_EQ(doc->m_data.m_iAux, c.setup.aux);
}

INSTANTIATE_TEST_SUITE_P(
    ReadModes,
    ItModes,
    ::testing::Values(ItModeCase{ "mode0_single_samples", { tech::IT, 5e-6f, 0.02f }, "1", 0, 4000 },
                      ItModeCase{ "mode1_averaged_words", { tech::IT, 1e-4f, 0.3f }, "1", 1, 3000 },
                      ItModeCase{ "mode2_averaged_words", { tech::IT, 0.002f, 0.3f }, "1", 2, 150 },
                      ItModeCase{ "mode5_40bit_sums", { tech::IT, 2.0f, 8 }, "20", 5, 4 },
                      ItModeCase{ "mode20_two_words", { tech::IT, 1e-5f, 0.02f, 1 }, "1", 20, 2000 },
                      ItModeCase{ "mode21_two_averages", { tech::IT, 1e-4f, 0.2f, 1 }, "1", 21, 2000 },
                      ItModeCase{ "mode22_two_averages", { tech::IT, 0.001f, 0.3f, 1 }, "1", 22, 300 },
                      ItModeCase{ "mode24_two_32bit_sums", { tech::IT, 0.1f, 1, 1 }, "10", 24, 10 },
                      ItModeCase{ "mode25_two_40bit_sums", { tech::IT, 2.0f, 6, 1 }, "20", 25, 3 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItRun, StopKeepsThePointsAndSendsOneEscPair)
{
    VirtualInstrument vi({ "--r", "1000000" });
    Connect(vi);
    auto doc = MakeDoc({ tech::IT, 0.05f, 10 });
    AfterStart(vi, 400, [&] { doc->OnStopRun(); });
    doc->RunExperiment(m_dc);
    const int n = doc->m_data.m_iPointCount;
    EXPECT_GT(n, 2);
    EXPECT_LT(n, 60);
    for (int k = 0; k < n; ++k) {
        ASSERT_NEAR(doc->m_pRawX[k], 0.05 * (k + 1), 1e-5) << k;
        ASSERT_NEAR(doc->m_pRawY[k], kAmps, 0.01 * kAmps) << k;
    }
    // The stop test's ESC pair, m_iEscWaitMs (100 ms) apart, and no end sequence after it. The
    // instrument logs each byte when it wakes: a busy machine adds to the gap, and takes some off
    // it when the first byte is logged late; a pair sent without the wait comes well below 50 ms.
    const auto events = vi.Events("control");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["byte"], 27);
    EXPECT_EQ(events[1]["byte"], 27);
    const double gap = events[1]["t_ms"].get<double>() - events[0]["t_ms"].get<double>();
    EXPECT_GE(gap, 50);
    EXPECT_LT(gap, 1000);
}

TEST_F(ItRun, LongRunsHalveTheBuffersAndEndByThemselves)
{
    // Buffers of 256 points. 0.01 s for 3 s is 300 readings: one compression; for 10 s 1000
    // readings: two. The stored step doubles at each, the points never exceed the buffers.
    struct Case
    {
        ItSetup setup;
        const char* speed;
        int points;
        float step;
    };
    // Single words (0.1 ms, 1000 readings) end by their count, after the compressions as well.
    const Case cases[] = {
        { { tech::IT, 0.01f, 3 }, "20", 128 + 44 / 2, 0.02f },
        { { tech::IT, 0.01f, 10 }, "20", 128 + 488 / 4, 0.04f },
        { { tech::IT, 1e-4f, 0.1f }, "1", 128 + 488 / 4, 4e-4f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup.runTime);
        VirtualInstrument vi({ "--r", "1000000", "--speed", c.speed });
        Connect(vi);
        auto doc = MakeDoc(c.setup);
        g_nSystemDataLength = 256; // the engine's buffers; the document keeps its own
        doc->RunExperiment(m_dc);
        EXPECT_TRUE(m_ui.Boxes().empty());
        const int n = doc->m_data.m_iPointCount;
        EXPECT_EQ(n, c.points);
        EXPECT_FLOAT_EQ(doc->m_data.m_fSampleInterval, c.step);
        for (int k = 0; k < n; ++k) {
            ASSERT_NEAR(doc->m_pRawX[k], c.step * (k + 1), c.step * 1e-3) << k;
            ASSERT_NEAR(doc->m_pRawY[k], kAmps, 0.01 * kAmps) << k;
        }
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

TEST_F(ItRun, ZeroCurrentNullsTheCurrent)
{
    // Zero Current 300 ms into a 2 s run of 0.02 s points: the instrument answers FE FE and takes
    // the bias word of -0.5 V (the converter reads +0.5 V once the channel's negative gain has
    // turned it over); the points after it are 0.
    VirtualInstrument vi({ "--r", "1000000" });
    Connect(vi);
    auto doc = MakeDoc({ tech::IT, 0.02f, 2 });
    AfterStart(vi, 300, [&] { doc->OnZeroCurrent(); });
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty());
    const auto raw = vi.Events("raw");
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_NEAR(raw[0]["aux_v"].get<double>(), -0.5, 1e-3);
    EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 2, 27, 27 }));
    const int n = doc->m_data.m_iPointCount;
    ASSERT_GT(n, 60);
    EXPECT_NEAR(doc->m_pRawY[0], kAmps, 0.01 * kAmps);
    EXPECT_NEAR(doc->m_pRawY[n - 1], 0.0, 0.002 * kAmps);
    // The points keep their times; readings dropped while the answer came are not counted.
    for (int k = 0; k < n; ++k)
        ASSERT_NEAR(doc->m_pRawX[k], 0.02 * (k + 1), 1e-5) << k;
}

TEST_F(ItRun, AnInstrumentThatFallsSilentFailsTheRunWithinSeconds)
{
    // Silent from the start frame on: nothing streams. Silent from Zero Current's byte on, sent
    // once the fifth point is shown: the points before it stay. Either way the readers wait one
    // interval and the reply limit's margin, the stop pair goes out, and the run ends as "Link
    // failed.".
    const auto fresh = [] {
        g_bIdentityRead = 0;
        runtest::ResetCalibration();
        g_hComPort.Close();
        g_iLinkOk = 0;
    };
    struct Case
    {
        const char* what;
        std::vector<std::string> fault;
        bool zeroCurrent;
    };
    const Case cases[] = {
        { "the stream cut after the start frame", { "--stall-at-code", "26" }, false },
        { "the answer to Zero Current never comes", { "--stall-at-control", "2" }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        m_ui.Reset();
        std::vector<std::string> options = { "--r", "1000000" };
        options.insert(options.end(), c.fault.begin(), c.fault.end());
        VirtualInstrument vi(options);
        Connect(vi);
        auto doc = MakeDoc({ tech::IT, 0.05f, 10 });
        std::function<void()> fifth = [&] {
            if (std::any_of(m_dc.m_texts.begin(), m_dc.m_texts.end(), [](const std::string& t) {
                    return t.rfind("t = +0.25", 0) == 0;
                }))
                doc->OnZeroCurrent();
            else
                plat::ScheduleAction(5, fifth);
        };
        if (c.zeroCurrent)
            plat::ScheduleAction(5, fifth);
        std::int64_t stalledAt = 0;
        std::function<void()> watch = [&] {
            if (!vi.Events("fault").empty())
                stalledAt = plat::MonotonicMs();
            else
                plat::ScheduleAction(5, watch);
        };
        plat::ScheduleAction(5, watch);
        doc->RunExperiment(m_dc);
        const std::int64_t failedAt = plat::MonotonicMs();
        ASSERT_GT(stalledAt, 0);
        ASSERT_EQ(m_ui.Boxes().size(), 1u);
        EXPECT_EQ(m_ui.Boxes()[0].text, "Link failed.");
        EXPECT_EQ(doc->m_iRunFailed, 1);
        // The silence of one interval past the margin, and the end of the run's one attempt.
        EXPECT_LT(failedAt - stalledAt, 15000);
        const int n = doc->m_data.m_iPointCount;
        if (c.zeroCurrent) {
            EXPECT_GT(n, 3);
            EXPECT_LT(n, 60);
            for (int k = 0; k < n; ++k) {
                ASSERT_NEAR(doc->m_pRawX[k], 0.05 * (k + 1), 1e-5) << k;
                ASSERT_NEAR(doc->m_pRawY[k], kAmps, 0.01 * kAmps) << k;
            }
        } else {
            EXPECT_EQ(n, 0);
        }
    }
}

TEST_F(ItRun, ZeroTimeAfterACompressionRestartsOnTheInstrumentsInterval)
{
    // Buffers of 256 points, 400 single words of 0.1 ms fed at a fiftieth of the pace: Zero Time
    // once the status shows 30 ms (300 readings, one compression). The instrument goes on at
    // 0.1 ms: the points after the restart are 0.1 ms apart from t = 0.1 ms, and the run ends
    // with the 400th reading.
    VirtualInstrument vi({ "--r", "1000000", "--speed", "0.02" });
    Connect(vi);
    auto doc = MakeDoc({ tech::IT, 1e-4f, 0.04f });
    g_nSystemDataLength = 256;
    std::function<void()> watch = [&] {
        const bool late = std::any_of(m_dc.m_texts.rbegin(),
                                      m_dc.m_texts.rbegin() + std::min<std::size_t>(m_dc.m_texts.size(), 20),
                                      [](const std::string& t) { return t.rfind("t = +0.03", 0) == 0; });
        if (late)
            doc->OnZeroTime();
        else
            plat::ScheduleAction(2, watch);
    };
    plat::ScheduleAction(2, watch);
    doc->RunExperiment(m_dc);
    const int n = doc->m_data.m_iPointCount;
    EXPECT_GT(n, 40);
    EXPECT_LT(n, 120);
    EXPECT_FLOAT_EQ(doc->m_data.m_fSampleInterval, 1e-4f);
    for (int k = 0; k < n; ++k)
        ASSERT_NEAR(doc->m_pRawX[k], 1e-4 * (k + 1), 1e-7) << k;
    EXPECT_TRUE(ectest::ControlByteValues(vi).empty());
}

TEST_F(ItRun, AcAmperometryRunsTheSineAndStopsIt)
{
    // 1000 Hz is run, and kept with the data, as the generator's 999.868 Hz; a Stop sends its ESC
    // pair and then turns the sine off with command 98.
    VirtualInstrument vi({ "--r", "1000000" });
    Connect(vi);
    auto doc = MakeDoc({ tech::ACTB, 0.05f, 10, 0, 1000 });
    AfterStart(vi, 300, [&] { doc->OnStopRun(); });
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty());
    EXPECT_NEAR(doc->m_data.m_fFrequency, 999.868, 1e-3);
    const int n = doc->m_data.m_iPointCount;
    ASSERT_GT(n, 1);
    for (int k = 0; k < n; ++k)
        ASSERT_NEAR(doc->m_pRawY[k], kAmps, 0.01 * kAmps) << k;

    // The sine words at once (128), the start with the sine word set, the Stop, the sine off (98).
    const auto sine = ectest::FrameWords(vi, 128);
    ASSERT_EQ(sine.size(), 1u);
    EXPECT_EQ(sine[0][3], 5368);
    const auto starts = ectest::FrameWords(vi, 26);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][29], 1);
    std::vector<std::string> tail;
    for (const auto& e : vi.Events()) {
        if (e["event"] == "control")
            tail.push_back("control " + std::to_string(e["byte"].get<int>()));
        else if (e["event"] == "frame" && e["code"].get<int>() == 98)
            tail.push_back("frame 98 amplitude " + std::to_string(e["words"][5].get<int>()));
    }
    EXPECT_EQ(tail, (std::vector<std::string>{ "control 27", "control 27", "frame 98 amplitude 0" }));
}
