// What the voltammetric and amperometric methods send between the run's set-up and their start
// command, against the virtual instrument on a real pseudo-terminal: the methods that hold the
// cell on from the preconditioning into the quiet time send no cell-off between them, and the
// methods whose start has no rotation step leave the rotator alone even when it is to turn
// during runs. Each run is stopped as soon as its start command is logged.
#include "NullDC.h"
#include "RunFixture.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "platform/pump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

constexpr int kCellOn = 2;
constexpr int kCellOff = 1;
constexpr int kRotation = 84;

struct StartCase
{
    const char* what;
    int technique;
    int startCode;
    bool precondition;   // preconditioning on: no cell-off may follow the first cell-on
    bool rotateDuringRun; // the rotator to turn during runs: no rotation command may be sent
};

class StartOrder
    : public runtest::DocumentRunTest
    , public ::testing::WithParamInterface<StartCase>
{
protected:
    void TearDown() override
    {
        g_iOption18 = 0;
        DocumentRunTest::TearDown();
    }

    runtest::NullDC m_dc;
};

// The codes of the frames logged before the first frame of `code`.
std::vector<int> CodesBefore(const VirtualInstrument& vi, int code)
{
    std::vector<int> codes;
    for (const auto& f : vi.Events("frame")) {
        const int c = f["code"].get<int>();
        if (c == code)
            return codes;
        codes.push_back(c);
    }
    ADD_FAILURE() << "no frame " << code;
    return codes;
}

} // namespace

TEST_P(StartOrder, NothingBetweenTheSetUpAndTheStartThatThePartLeavesOut)
{
    const StartCase& c = GetParam();
    VirtualInstrument vi({ "--r", "1000000", "--speed", "20" });
    Connect(vi);
    auto doc = std::make_unique<CEcDoc>();
    engine::SetDocumentTechnique(*doc, c.technique, 0, 0);
    CParamBlock& s = doc->m_setup;
    // A window of 0.1 V; the sweep-step functions sweep once over it.
    s.m_fInitE = s.m_fLowE = 0;
    s.m_fFinalE = s.m_fHighE = 0.1f;
    s.m_fSegInitE[0] = 0;
    s.m_fSegFinalE[0] = 0.1f;
    s.m_fSegScanRate[0] = 0.1f;
    s.m_fQuietTime = 0;
    if (c.precondition) {
        s.m_iPrecondition = 1;
        s.m_fPrecondE[1] = 0;
        s.m_fPrecondT[1] = 0.1f;
    }
    g_iOption18 = c.rotateDuringRun ? 1 : 0;
    // Stop as soon as the start command is in: what came before it is what is tested.
    std::function<void()> watch = [&] {
        if (ectest::FrameWords(vi, c.startCode).empty())
            plat::ScheduleAction(5, watch);
        else
            g_iStopRun = 1;
    };
    plat::ScheduleAction(5, watch);
    doc->RunExperiment(m_dc);
    plat::ClearScheduledActions();
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;

    const std::vector<int> codes = CodesBefore(vi, c.startCode);
    bool on = false;
    for (const int code : codes) {
        if (c.precondition && on) {
            EXPECT_NE(code, kCellOff);
        }
        on = on || code == kCellOn;
        if (c.rotateDuringRun) {
            EXPECT_NE(code, kRotation);
        }
    }
    EXPECT_TRUE(on);
}

INSTANTIATE_TEST_SUITE_P(
    Methods,
    StartOrder,
    ::testing::Values(StartCase{ "tafel", 3, 13, true, false },
                      StartCase{ "differential_pulse", 6, 19, true, false },
                      StartCase{ "staircase", 2, 20, true, false },
                      StartCase{ "differential_pulse_amperometry", 18, 69, false, true },
                      StartCase{ "triple_pulse_amperometry", 19, 71, false, true },
                      StartCase{ "integrated_pulsed_detection", 33, 85, false, true },
                      StartCase{ "multi_potential_steps", 29, 82, false, true },
                      StartCase{ "sweep_step_functions", 27, 81, false, true }),
    [](const auto& info) { return std::string(info.param.what); });
