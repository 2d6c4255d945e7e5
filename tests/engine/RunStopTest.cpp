// Stop during the long waits of a run, end to end against the virtual instrument on a real
// pseudo-terminal: for each technique family a setting whose wait lasts far longer than the
// test, Stop chosen once the wait is under way, and the run back within a few seconds with the
// points measured before it.
#include "NullDC.h"
#include "RunFixture.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "platform/clock.h"
#include "platform/pump.h"
#include "technique/CParam19F.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using ectest::VirtualInstrument;

// The run is back this long after Stop: the stop pair, the end of the run and a loaded machine
// fit in it; each wait below lasts at least twice as long after Stop.
constexpr std::int64_t kBackWithinMs = 4500;

// What shows that the long wait is under way: the instrument logged a frame of this code (with
// this first word, unless -1); Stop is chosen `afterMs` later.
struct UnderWay
{
    int frameCode;
    int firstWord;
    int afterMs;
};

struct StopCase
{
    const char* name;
    int technique;
    // "Name=Value" members of the parameter record, as Setup > Parameters keeps them.
    std::vector<std::string> set;
    std::vector<std::string> instrument;
    int drops;
    UnderWay underWay;
    // Points measured before the wait: the run keeps at least these.
    int points;
};

class LongWaitStopSlow
    : public runtest::DocumentRunTest
    , public ::testing::WithParamInterface<StopCase>
{ };

// A correlation impedance run on 100 MOhm: the most sensitive ranges, whose filter settles 3 s at
// 1 mHz and 30 s at 0.1 mHz. A point a decade from 10 mHz.
const std::vector<std::string> kLowFrequencyImpedance = {
    "ImpMode=1",      "HighFreq=0.01",  "LowFreq=0.0001",  "Amplitude=0.01",  "QuietTime=0",
    "ImpPoints[8]=1", "ImpPoints[9]=1", "ImpPoints[10]=1", "ImpPoints[11]=1",
};

const std::vector<std::string> kCv = { "InitE=0", "HighE=0.5", "LowE=-0.5", "QuietTime=0" };
const std::vector<std::string> kCvQuiet = { "InitE=0", "HighE=0.5", "LowE=-0.5", "QuietTime=100" };

} // namespace

TEST_P(LongWaitStopSlow, TheRunEndsSoonAndKeepsItsPoints)
{
    const StopCase& c = GetParam();
    VirtualInstrument vi(c.instrument);
    ectest::Connect(vi);
    auto doc = std::make_unique<CEcDoc>();
    engine::SetDocumentTechnique(*doc, c.technique, 0, 0);
    CParam19F record;
    doc->CopyToParamRecord(record);
    for (const std::string& s : c.set) {
        const std::size_t eq = s.find('=');
        std::string error;
        ASSERT_TRUE(AssignRecordField(record, s.substr(0, eq), s.substr(eq + 1), error)) << s << ": " << error;
    }
    doc->CopyFromParamRecord(record);
    doc->m_iDropCount = c.drops;

    // The moment Stop is chosen, on the test's own clock, whatever the run is doing; the run takes
    // the command at its next pump, as it takes a click in its window.
    const auto begun = [&c](const nlohmann::json& e) {
        return e.value("event", "") == "frame" && ectest::EventInt(e, "code") == c.underWay.frameCode
            && (c.underWay.firstWord < 0
                || (e.contains("words") && !e["words"].empty() && e["words"][0] == c.underWay.firstWord));
    };
    std::atomic<std::int64_t> chosenMs{ -1 };
    std::atomic<bool> runOver{ false };
    std::thread watcher([&] {
        while (!runOver) {
            if (vi.WaitForEvent(begun, 100)) {
                chosenMs = plat::MonotonicMs() + c.underWay.afterMs;
                return;
            }
        }
    });
    std::int64_t pressedMs = -1;
    std::function<void()> deliver = [&] {
        const std::int64_t at = chosenMs;
        if (at < 0 || plat::MonotonicMs() < at) {
            plat::ScheduleAction(5, deliver);
            return;
        }
        pressedMs = at;
        doc->OnStopRun();
    };
    plat::ScheduleAction(5, deliver);
    runtest::NullDC dc;
    doc->RunExperiment(dc);
    const std::int64_t backMs = plat::MonotonicMs();
    runOver = true;
    watcher.join();

    ASSERT_GE(pressedMs, 0) << "the run ended before its wait"
                            << (m_ui.Boxes().empty() ? std::string() : ": " + m_ui.Boxes().front().text);
    EXPECT_LT(backMs - pressedMs, kBackWithinMs);
    EXPECT_EQ(doc->m_iRunFailed, 0);
    EXPECT_EQ(doc->m_iRunStopped, 1);
    EXPECT_GE(doc->m_data.m_iPointCount, c.points);
}

INSTANTIATE_TEST_SUITE_P(
    Waits,
    LongWaitStopSlow,
    ::testing::Values(
        // The slow filters of a 0.1 mV/s sweep settle 10 s before the plot.
        StopCase{ "filter_settling_before_a_slow_sweep",
                  tech::LSV,
                  { "InitE=0", "FinalE=0.5", "ScanRate=0.0001", "QuietTime=0" },
                  {},
                  0,
                  { 3, -1, 500 },
                  0 },
        // Twenty drops knocked 0.6 s apart.
        StopCase{ "drop_knocks", tech::CV, kCv, {}, 20, { 35, -1, 500 }, 0 },
        // The filter of the 0.1 mHz point settles 30 s after two points.
        StopCase{ "impedance_filter_settling_at_0.1_mHz",
                  tech::IMP,
                  kLowFrequencyImpedance,
                  { "--r", "1e8" },
                  0,
                  { 117, 4, 500 },
                  2 },
        StopCase{ "quiet_time", tech::CV, kCvQuiet, {}, 0, { 2, -1, 500 }, 0 },
        StopCase{ "i_t_interval_of_50_s",
                  tech::IT,
                  { "InitE=0.5", "SampleInterval=50", "RunTime=1000", "QuietTime=0" },
                  {},
                  0,
                  { 26, -1, 500 },
                  0 },
        StopCase{ "chronoamperometry_step_of_1000_s",
                  tech::CA,
                  { "InitE=0", "HighE=0.5", "LowE=0", "PulseWidth=1000", "SampleInterval=10", "QuietTime=0" },
                  {},
                  0,
                  { 16, -1, 500 },
                  0 },
        StopCase{ "pulse_period_of_50_s",
                  tech::DPV,
                  { "InitE=0", "FinalE=0.5", "Period=50", "PulseWidth=0.05", "QuietTime=0" },
                  {},
                  0,
                  { 19, -1, 500 },
                  0 },
        StopCase{ "electrolysis_interval_of_100_s",
                  tech::BE,
                  { "InitE=0.5", "SampleInterval=100", "RunTime=100000", "HoldTime=0", "QuietTime=0" },
                  {},
                  0,
                  { 27, -1, 500 },
                  0 },
        // Stop ends only the pre-electrolysis: the 10 s electrolysis after it (1 s on the instrument's
        // clock) is measured whole.
        StopCase{ "preelectrolysis_of_100000_s",
                  tech::BE,
                  { "InitE=0.5", "SampleInterval=0.1", "RunTime=10", "HoldTime=100000", "QuietTime=0" },
                  { "--speed", "10" },
                  0,
                  { 27, -1, 500 },
                  100 },
        StopCase{ "chronopotentiometry_step_of_1000_s",
                  tech::CP,
                  { "Current=1e-7",
                    "Current2=1e-7",
                    "HighE=5",
                    "LowE=-5",
                    "PulseWidth=1000",
                    "PulseWidth2=1000",
                    "SampleInterval=10" },
                  {},
                  0,
                  { 28, -1, 500 },
                  0 },
        StopCase{ "titration_pulse_of_1000_s",
                  tech::GITT,
                  { "PulseWidth=1000", "PulseWidth2=1000", "SampleInterval=10" },
                  {},
                  0,
                  { 18, -1, 500 },
                  0 },
        StopCase{ "impedance_against_time_every_100_s",
                  tech::IMPT,
                  { "Frequency=10", "SampleInterval=100", "RunTime=1000", "QuietTime=0" },
                  {},
                  0,
                  { 53, -1, 1500 },
                  1 }),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });
