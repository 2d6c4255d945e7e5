// Differential, double differential and triple pulse amperometry end to end: the document's run
// against the virtual instrument on a real pseudo-terminal. A resistor of 1 MOhm makes every
// pulse's current its potential over R, so each stored value is known.
#include "NullDC.h"
#include "RunFixture.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/RunCells.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "platform/RecordingDC.h"
#include "platform/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using ectest::kOhms;
using ectest::VirtualInstrument;

// One pulse's current may differ from E / R by a converter count and the sampling: 0.5 %.
constexpr double kTolerance = 0.005e-6;

struct Programme
{
    int technique = tech::DPA;
    std::vector<float> e;
    std::vector<float> t;
    float cycles = 10;
    float incrE = 0;
    float finalE = 0;
    int e2On = 0;
    int e2Pulse = 0;
};

class PulseAmpRun : public runtest::DocumentRunTest
{
protected:
    void SetUp() override
    {
        DocumentRunTest::SetUp();
        g_iCathodicPositive = 0; // anodic currents positive: i = E / R
    }

    static std::unique_ptr<CEcDoc> MakeDoc(const Programme& p)
    {
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, p.technique, 0, 0);
        CParamBlock& s = doc->m_setup;
        for (std::size_t k = 0; k < p.e.size(); ++k) {
            s.m_fStepE[k] = p.e[k];
            s.m_fStepTime[k] = p.t[k];
        }
        s.m_fInitE = 0;
        s.m_fFinalE = p.finalE;
        s.m_fIncrE = p.incrE;
        s.m_fSegments = p.cycles;
        s.m_fQuietTime = 0;
        s.m_iSensitivity = 5;
        s.m_fSensitivity = 1e-6f;
        s.m_fSensitivity2 = 1e-6f;
        s.m_iE2On = p.e2On;
        s.m_iE2Scan = p.e2Pulse;
        // The document read the convention from the settings file a run before this one wrote.
        g_iCathodicPositive = 0;
        return doc;
    }

    /// Runs action once the instrument has taken the start frame of `code` and `delayMs` more
    /// have passed.
    static void AfterStart(const VirtualInstrument& vi, int code, int delayMs, std::function<void()> action)
    {
        auto watch = std::make_shared<std::function<void()>>();
        *watch = [&vi, code, delayMs, action, watch] {
            if (ectest::FrameWords(vi, code).empty())
                plat::ScheduleAction(5, *watch);
            else
                plat::ScheduleAction(delayMs, action);
        };
        plat::ScheduleAction(5, *watch);
    }

    runtest::NullDC m_dc;
};

// The logged count word of the first frame of a code.
int FrameCount(const VirtualInstrument& vi, int code)
{
    for (const auto& f : vi.Events("frame"))
        if (f["code"].get<int>() == code)
            return f["count"].get<int>();
    return -1;
}

} // namespace

TEST_F(PulseAmpRun, DpaOfTenCyclesStoresBothPulsesAtEveryPeriod)
{
    // No cleaning step: pulse 1 at 0.5 V and pulse 2 at 0.2 V, 0.1 s each. Ten readings at 1 .. 10
    // periods, then the ESC pair; the pulses' currents one curve behind the other.
    VirtualInstrument vi({ "--r", "1000000", "--speed", "10" });
    Connect(vi);
    auto doc = MakeDoc({ tech::DPA, { 0.3f, 0.5f, 0.2f }, { 0, 0.1f, 0.1f } });
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 10);
    EXPECT_FLOAT_EQ(doc->m_data.m_fSampleInterval, 0.2f);
    EXPECT_EQ(doc->m_data.m_iSecondChannel, 0);
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(doc->m_pRawX[k], 0.2 * (k + 1), 1e-5) << k;
        EXPECT_FLOAT_EQ(doc->m_pRawX[n + k], doc->m_pRawX[k]) << k;
        EXPECT_NEAR(doc->m_pRawY[k], 0.5 / kOhms, kTolerance) << k;
        EXPECT_NEAR(doc->m_pRawY[n + k], 0.2 / kOhms, kTolerance) << k;
    }
    EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 }));

    // Frame 69: count 56, the cleaning step left out (slot 248 = 0, word 34), mode word 0, the
    // counts of a third of 0.1 s at 2 us (16666). The quiet-time potential is pulse 1's.
    ASSERT_EQ(FrameCount(vi, 69), 56);
    const auto start = ectest::FrameWords(vi, 69).at(0);
    EXPECT_EQ(start[1], 32768 + 5000);
    EXPECT_EQ(start[2], 32768 + 2000);
    EXPECT_EQ(start[7], 0);
    EXPECT_EQ(start[33], 0);
    EXPECT_EQ(start[35], 16666);
    EXPECT_EQ(start[37], 16666);
    const auto fine = ectest::FrameWords(vi, 3);
    EXPECT_TRUE(std::any_of(fine.begin(), fine.end(), [](const auto& w) { return w.at(0) == 32768 + 5000; }));
}

TEST_F(PulseAmpRun, DpaWithElectrode2StoresItsDifferenceOrMean)
{
    // Electrode 2 reads like electrode 1. "Pulse": mode word 2, i2 the difference of its pulses;
    // "On": mode word 1, i2 their mean. i1 is the difference either way.
    struct Case
    {
        int on;
        int pulse;
        int mode;
        double i2;
    };
    const Case cases[] = { { 0, 1, 2, 0.3 / kOhms }, { 1, 0, 1, 0.35 / kOhms } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        VirtualInstrument vi({ "--r", "1000000", "--speed", "10" });
        Connect(vi);
        Programme p{ tech::DPA, { 0, 0.5f, 0.2f }, { 0.05f, 0.1f, 0.1f } };
        p.e2On = c.on;
        p.e2Pulse = c.pulse;
        auto doc = MakeDoc(p);
        doc->RunExperiment(m_dc);
        EXPECT_TRUE(m_ui.Boxes().empty());
        const auto start = ectest::FrameWords(vi, 69).at(0);
        EXPECT_EQ(start[7], c.mode);
        EXPECT_EQ(start[33], 1); // the cleaning step is held
        const int n = doc->m_data.m_iPointCount;
        ASSERT_EQ(n, 10);
        EXPECT_EQ(doc->m_data.m_iSecondChannel, 1);
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(doc->m_pRawX[k], 0.25 * (k + 1), 1e-5) << k;
            EXPECT_NEAR(doc->m_pRawY[k], 0.3 / kOhms, 2 * kTolerance) << k;
            EXPECT_NEAR(doc->m_pRawY[n + k], c.i2, 2 * kTolerance) << k;
        }
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

// A current beyond the converter on both electrodes: the notes stand at the right of the status
// line. Differential pulse amperometry shares one reported flag between its channels (one beep);
// triple pulse amperometry keeps one per channel (two).
TEST_F(PulseAmpRun, OverflowNotesStandRightOfTheStatusLine)
{
    struct Case
    {
        Programme p;
        const char* first;
        int x1;
        const char* second;
        int x2;
        std::size_t beeps;
    };
    const Case cases[] = {
        { { tech::DPA, { 0, 0.5f, 0.2f }, { 0, 0.1f, 0.1f } }, "'i1 Overflow!'", 8500, "'i2 Overflow!'", 9000, 1 },
        { { tech::TPA, { 0, 0.2f, 0.5f }, { 0, 0.1f, 0.1f } }, "'Ch1 Overflow!'", 8500, "'Ch2 Overflow!'", 9300, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        std::size_t quiet = 0;
        for (const char* ohms : { "1000000", "1000" }) {
            VirtualInstrument vi({ "--r", ohms, "--speed", "10" });
            Connect(vi);
            Programme p = c.p;
            p.e2On = 1;
            auto doc = MakeDoc(p);
            plat::RecordingDC dc{ 640, 480 };
            const std::size_t before = m_ui.Beeps().size();
            doc->RunExperiment(dc);
            ASSERT_EQ(doc->m_data.m_iPointCount, 10);
            const std::size_t beeps = m_ui.Beeps().size() - before;
            const auto at = [&dc](const char* text) {
                std::vector<int> xs;
                for (const std::string& line : dc.Log()) {
                    if (line.rfind("text ", 0) == 0 && line.find(text) != std::string::npos)
                        xs.push_back(std::stoi(line.substr(5)));
                }
                return xs;
            };
            if (std::string(ohms) == "1000000") {
                quiet = beeps;
                EXPECT_TRUE(at(c.first).empty());
            } else {
                EXPECT_EQ(beeps, quiet + c.beeps);
                for (const auto& [text, x] : { std::pair{ c.first, c.x1 }, std::pair{ c.second, c.x2 } }) {
                    const std::vector<int> xs = at(text);
                    ASSERT_FALSE(xs.empty()) << text;
                    for (const int seen : xs)
                        EXPECT_EQ(seen, x) << text;
                }
            }
            g_hComPort.Close();
            g_iLinkOk = 0;
        }
    }
}

TEST_F(PulseAmpRun, DdpaStoresFourPulses)
{
    VirtualInstrument vi({ "--r", "1000000", "--speed", "10" });
    Connect(vi);
    auto doc = MakeDoc(
        { tech::DDPA, { 0, 0.4f, 0.1f, 0, -0.2f, -0.5f }, { 0.02f, 0.05f, 0.05f, 0, 0.05f, 0.05f }, 12 });
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty());
    ASSERT_EQ(FrameCount(vi, 70), 56);
    const auto start = ectest::FrameWords(vi, 70).at(0);
    EXPECT_EQ(start[33], 1); // first cleaning held
    EXPECT_EQ(start[39], 0); // second cleaning left out
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 12);
    const double amps[] = { 0.4 / kOhms, 0.1 / kOhms, -0.2 / kOhms, -0.5 / kOhms };
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(doc->m_pRawX[c * n + k], 0.22 * (k + 1), 1e-5) << c << " " << k;
            EXPECT_NEAR(doc->m_pRawY[c * n + k], amps[c], kTolerance) << c << " " << k;
        }
    }
}

TEST_F(PulseAmpRun, StopDuringAReadingKeepsThePointsInPlace)
{
    // A 100-cycle DPA stopped after a few periods: the points stored are moved together.
    VirtualInstrument vi({ "--r", "1000000" });
    Connect(vi);
    auto doc = MakeDoc({ tech::DPA, { 0, 0.5f, 0.2f }, { 0, 0.05f, 0.05f }, 100 });
    AfterStart(vi, 69, 450, [&] { doc->OnStopRun(); });
    doc->RunExperiment(m_dc);
    const int n = doc->m_data.m_iPointCount;
    EXPECT_GT(n, 1);
    EXPECT_LT(n, 20);
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(doc->m_pRawY[k], 0.5 / kOhms, kTolerance) << k;
        EXPECT_NEAR(doc->m_pRawY[n + k], 0.2 / kOhms, kTolerance) << k;
    }
    EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
}

TEST_F(PulseAmpRun, TpaSteppedByIncrEEndsAtFinalE)
{
    // Incr E from E3 to Final E: one cycle a step, x the third step's potential, the interval left
    // as Incr E and the direction as the initial polarity. Electrode 2 adds a second curve. A Final
    // E a few steps from E3 runs those steps.
    struct Case
    {
        float e3;
        float finalE;
        float incrE;
        int e2On;
        float polarity;
        int points;
    };
    const Case cases[] = {
        { 0, 0.2f, 0.004f, 0, 1.0f, 50 },
        { 0.2f, 0, 0.004f, 0, 0.0f, 50 },
        { 0, 0.2f, 0.004f, 1, 1.0f, 50 },
        { 0.2f, 0.205f, 0.001f, 0, 1.0f, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e3);
        SCOPED_TRACE(c.finalE);
        SCOPED_TRACE(c.e2On);
        VirtualInstrument vi({ "--r", "1000000", "--speed", "10" });
        Connect(vi);
        Programme p{ tech::TPA, { 0.1f, -0.1f, c.e3 }, { 0.05f, 0.05f, 0.1f }, 10, c.incrE, c.finalE };
        p.e2On = c.e2On;
        auto doc = MakeDoc(p);
        doc->RunExperiment(m_dc);
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().back().text;
        const int n = doc->m_data.m_iPointCount;
        ASSERT_EQ(n, c.points);
        EXPECT_FLOAT_EQ(doc->m_data.m_fSampleInterval, c.incrE);
        EXPECT_FLOAT_EQ(doc->m_data.m_fInitPN, c.polarity);
        const double step = c.finalE > c.e3 ? c.incrE : -c.incrE;
        const int curves = c.e2On ? 2 : 1;
        for (int curve = 0; curve < curves; ++curve) {
            for (int k = 0; k < n; ++k) {
                const double e = c.e3 + step * (k + 1);
                EXPECT_NEAR(doc->m_pRawX[curve * n + k], e, 1e-5) << k;
                EXPECT_NEAR(doc->m_pRawY[curve * n + k], e / kOhms, kTolerance) << k;
            }
        }
        const auto start = ectest::FrameWords(vi, 71).at(0);
        EXPECT_EQ(start[7], c.e2On);
        EXPECT_EQ(start[33], 1);
        EXPECT_EQ(start[35], 1);
        EXPECT_EQ(ectest::ControlByteValues(vi), (std::vector<int>{ 27, 27 }));
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
}

TEST_F(PulseAmpRun, LongDpaHalvesTheBuffersAndDoublesThePeriod)
{
    // Buffers of 256 points, so 128 a pulse: 300 cycles of 0.01 s are halved twice (after 128
    // readings and after 256), leaving 64 + 11 points of 4 readings each at 0.04 s.
    VirtualInstrument vi({ "--r", "1000000", "--speed", "10" });
    Connect(vi);
    auto doc = MakeDoc({ tech::DPA, { 0, 0.5f, 0.2f }, { 0, 0.005f, 0.005f }, 300 });
    g_nSystemDataLength = 256; // the engine's buffers; the document keeps its own
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty());
    const int n = doc->m_data.m_iPointCount;
    ASSERT_EQ(n, 75);
    EXPECT_FLOAT_EQ(doc->m_data.m_fSampleInterval, 0.04f);
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(doc->m_pRawX[k], 0.04 * (k + 1), 1e-4) << k;
        EXPECT_NEAR(doc->m_pRawY[k], 0.5 / kOhms, kTolerance) << k;
        EXPECT_NEAR(doc->m_pRawY[n + k], 0.2 / kOhms, kTolerance) << k;
    }
}

TEST_F(PulseAmpRun, TpaStepsOfHalfAMillivoltKeepTheirRows)
{
    // Two scales during the run: an Incr E of 0.0005 V draws the stacked rows against the
    // potential, a larger one a single graph.
    struct Case
    {
        float incrE;
        bool rows;
    };
    const int kept = g_iRecordChoice;
    for (const Case c : { Case{ 0.0005f, true }, Case{ 0.0006f, false } }) {
        SCOPED_TRACE(c.incrE);
        VirtualInstrument vi({ "--r", "1000000", "--speed", "10" });
        Connect(vi);
        auto doc = MakeDoc({ tech::TPA, { 0, 0, 0 }, { 0, 0, 0.01f }, 10, c.incrE, 0.012f });
        g_iRecordChoice = 2;
        plat::RecordingDC dc{ 640, 480 };
        doc->RunExperiment(dc);
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        EXPECT_GT(doc->m_data.m_iPointCount, 0);
        // A row of two is 0.48 of the window's height.
        const auto& log = dc.Log();
        const bool rowSeen = std::any_of(log.begin(), log.end(), [](const std::string& line) {
            return line.rfind("viewport ext 640,-230", 0) == 0;
        });
        EXPECT_EQ(rowSeen, c.rows);
        g_hComPort.Close();
        g_iLinkOk = 0;
    }
    g_iRecordChoice = kept;
}
