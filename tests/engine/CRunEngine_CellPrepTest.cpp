// Cell preparation against the virtual instrument on a real pseudo-terminal: preconditioning
// steps, deposition with its charge, the quiet time with its displays, end levels, current bias
// and the start potentials it leaves behind.
#include "RunFixture.h"
#include "doc/Globals.h"
#include "graph/GraphDemo.h"
#include "platform/RecordingDC.h"
#include "platform/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;
using runtest::RunTest;

using runtest::Frames;

// A 100 kOhm cell: 1 uA at 0.1 V.
const std::vector<std::string> kCell = { "--cell", "resistor", "--r", "100000" };

class CellPrep : public RunTest
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        MapGraphCanvas(m_dc, m_graphForFonts);
    }

    // An engine set up as a run's start leaves it: converter ranges, current range 5 (1e-5 A/V),
    // the cell on, and its status texts recorded.
    void Prepare(CRunEngine& e)
    {
        e.SetInputRanges(1, 1);
        e.SetCurrentRange(5);
        e.m_fCurrentScale = e.SensitivityFromCode(5);
        e.CellOn();
        e.m_statusSink = [this](RunStatusField field, const std::string& text) { m_texts.push_back({ field, text }); };
        MapGraphCanvas(m_dc, e.m_graph);
        e.m_graph.CreateGdiObjects(m_dc);
    }

    static std::vector<int> Codes(const Frames& frames)
    {
        std::vector<int> codes;
        for (const auto& f : frames)
            codes.push_back(f.first);
        return codes;
    }

    // The texts shown in a field, in order.
    std::vector<std::string> Texts(RunStatusField field) const
    {
        std::vector<std::string> out;
        for (const auto& [f, text] : m_texts) {
            if (f == field)
                out.push_back(text);
        }
        return out;
    }

    plat::RecordingDC m_dc{ 640, 480 };
    CGraphDraw m_graphForFonts;
    std::vector<std::pair<RunStatusField, std::string>> m_texts;
};

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

TEST_F(CellPrep, PreconditioningSteps)
{
    VirtualInstrument vi(kCell);
    Connect(vi);
    {
        SCOPED_TRACE("times 0, 0.5, 0: only step 2");
        CRunEngine e;
        Prepare(e);
        e.m_iTechnique = 4;
        e.m_bPrecondition = 1;
        e.m_fPrecondTime[1] = 0.5f;
        e.m_fPrecondE[1] = -0.2f;
        e.m_fFineE = 0.1f;
        e.m_fE2 = 0.3f;
        e.m_params[kSlotRange1] = 6;
        const std::size_t before = runtest::SendMarker(e, vi);
        const std::int64_t start = plat::MonotonicMs();
        EXPECT_EQ(e.Precondition(m_dc), 0);
        EXPECT_GE(plat::MonotonicMs() - start, 500);
        const Frames frames = runtest::FramesUpToMarker(e, vi, before);
        // Purge and stir off, range code 1, the step's potential with line 91 off around it, the
        // step form's start potentials likewise, the kept range back.
        EXPECT_EQ(Codes(frames), (std::vector<int>{ 32, 34, 0, 91, 3, 4, 91, 91, 3, 4, 5, 91, 0 }));
        EXPECT_EQ(frames[2].second, std::vector<int>{ 1 });
        EXPECT_EQ(frames.back().second, std::vector<int>{ 6 });
        EXPECT_EQ(frames[8].second, std::vector<int>{ e.PotentialToDac(0.1f) });
        const auto lines = Texts(RunStatusField::Line1);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_TRUE(StartsWith(lines.front(), "Precond 2: -0.200V  0.0s")) << lines.front();
        EXPECT_EQ(lines.front().size(), std::string("Precond 2: -0.200V  0.0s           ").size());
        EXPECT_EQ(lines.back(), std::string(53, ' '));
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& t) { return StartsWith(t, "Precond 1"); }),
                  0);
    }
    {
        SCOPED_TRACE("Run again during step 1: step 2 still runs");
        m_texts.clear();
        runtest::ClearRunFlags();
        CRunEngine e;
        Prepare(e);
        e.m_bPrecondition = 1;
        e.m_fPrecondTime[0] = 5.0f;
        e.m_fPrecondTime[1] = 0.3f;
        plat::ScheduleAction(200, [] { g_iSkipWait = 1; });
        const std::int64_t start = plat::MonotonicMs();
        EXPECT_EQ(e.Precondition(m_dc), 0);
        EXPECT_LT(plat::MonotonicMs() - start, 3000);
        EXPECT_EQ(g_iSkipWait, 0);
        const auto lines = Texts(RunStatusField::Line1);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& t) { return StartsWith(t, "Precond 1"); }));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& t) { return StartsWith(t, "Precond 2"); }));
    }
    {
        SCOPED_TRACE("Stop during a step");
        runtest::ClearRunFlags();
        CRunEngine e;
        Prepare(e);
        e.m_bPrecondition = 1;
        e.m_fPrecondTime[0] = 5.0f;
        plat::ScheduleAction(200, [] { g_iStopRun = 1; });
        EXPECT_EQ(e.Precondition(m_dc), 1);
        EXPECT_EQ(e.m_params[kSlotAborted], 1);
    }
}

TEST_F(CellPrep, DepositionCharge)
{
    VirtualInstrument vi(kCell);
    Connect(vi);
    CRunEngine e;
    Prepare(e);
    e.m_bStripping = 1;
    e.m_bDepositAtDepositionE = 1;
    e.m_fDepositionE = 0.1f;
    e.m_fDepositionTime = 1.0f;
    e.m_bRotateDuringDeposition = 0;
    const std::size_t before = runtest::SendMarker(e, vi);
    const std::int64_t start = plat::MonotonicMs();
    EXPECT_EQ(e.Deposit(m_dc), 0);
    EXPECT_GE(plat::MonotonicMs() - start, 1000);
    EXPECT_EQ(e.m_fCharge2, e.m_fCharge);
    const auto lines = Texts(RunStatusField::Line1);
    ASSERT_GE(lines.size(), 2u);
    // About 1 uA (the offset DAC holds 0.1 V to its step): "i = +9.985e-007A  Q = +9.8...e-007C".
    const std::string& last = lines[lines.size() - 2];
    EXPECT_TRUE(StartsWith(last, "Deposition Time = ")) << last;
    EXPECT_NE(last.find("s  i = +9.98"), std::string::npos) << last;
    EXPECT_NE(last.find("e-007A  Q = +"), std::string::npos) << last;
    EXPECT_EQ(last.substr(last.size() - 14), "C             ");
    EXPECT_EQ(lines.back(), std::string(115, ' '));
    // Each line's charge is the mean of the currents read so far times the time elapsed when the
    // pass began, however many passes a loaded link allowed: the time is shown to 0.1 s, the
    // current and charge to four digits. The last charge is the one kept.
    double sum = 0;
    int n = 0;
    double charge = 0;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        SCOPED_TRACE(lines[k]);
        double t = 0, i = 0, q = 0;
        ASSERT_EQ(std::sscanf(lines[k].c_str(), "Deposition Time = %lfs  i = %lfA  Q = %lfC", &t, &i, &q), 3);
        sum += i;
        ++n;
        const double mean = sum / n;
        EXPECT_LE(t, 1.0);
        EXPECT_NEAR(q, mean * t, mean * 0.05 + std::fabs(q) * 2e-3);
        charge = q;
    }
    EXPECT_NEAR(e.m_fCharge, charge, charge * 1e-3);
    const Frames frames = runtest::FramesUpToMarker(e, vi, before);
    // Readings of one line cycle of current samples; the sweep form's start potentials at the end.
    EXPECT_NE(std::find(frames.begin(), frames.end(), std::pair<int, std::vector<int>>{ 7, { 1, 8333 } }),
              frames.end());
    const std::vector<int> codes = Codes(frames);
    EXPECT_EQ(std::vector<int>(codes.end() - 5, codes.end()), (std::vector<int>{ 91, 3, 4, 5, 91 }));

    // Potentiometric stripping: the range of the stripping current, whose float is compared with
    // the floats of the limits: a current typed at a limit lies in the decade below it.
    struct Case
    {
        float current;
        int code;
    };
    for (const Case c : { Case{ 5e-7f, 5 },
                          Case{ 0.02f, 0 },
                          Case{ 0.0f, 9 },
                          Case{ 1e-3f, 2 },
                          Case{ std::nextafter(1e-3f, 1.0f), 1 },
                          Case{ 1e-4f, 3 },
                          Case{ 1e-10f, 9 } }) {
        SCOPED_TRACE(c.current);
        CRunEngine s;
        s.m_iTechnique = 16;
        s.m_bStripping = 1;
        s.m_fDepositionTime = 0.05f;
        s.m_fCathodicCurrent = c.current;
        const std::size_t skip = runtest::SendMarker(s, vi);
        EXPECT_EQ(s.Deposit(m_dc), 0);
        EXPECT_EQ(s.m_params[kSlotRange1], c.code);
        EXPECT_EQ(s.m_fCurrentScale, s.SensitivityFromCode(c.code));
        const Frames sent = runtest::FramesUpToMarker(s, vi, skip);
        EXPECT_NE(std::find(sent.begin(), sent.end(), std::pair<int, std::vector<int>>{ 0, { c.code } }), sent.end());
    }
}

TEST_F(CellPrep, QuietTimeCommands)
{
    VirtualInstrument vi(kCell);
    Connect(vi);
    struct Case
    {
        const char* what;
        std::function<void(CRunEngine&)> set;
        std::vector<int> codes;
        std::vector<int> lastFilters;
    };
    const Case cases[] = {
        { "no quiet time, no stripping: purge, stir, filters", [](CRunEngine&) {}, { 32, 34, 6, 6 }, { 0, 0, 0 } },
        { "no quiet time, quiet at Quiet E: the start potentials still go out",
          [](CRunEngine& e) {
              e.m_bStripping = 1;
              e.m_bQuietAtQuietE = 1;
          },
          { 32, 34, 6, 6, 91, 3, 4, 5, 91 },
          { 0, 0, 0 } },
        { "chronopotentiometry has no quiet time", [](CRunEngine& e) { e.m_iTechnique = 15; }, {}, {} },
        { "CV with iR compensation: filters one step faster",
          [](CRunEngine& e) {
              e.m_fIrCompOhm = 100;
              e.m_iFilter1 = 2;
              e.m_iFilterSel = 1;
              e.m_iFilter3 = 3;
          },
          { 32, 34, 6, 6 },
          { 2, 0, 2 } },
        { "current bias after the quiet time",
          [](CRunEngine& e) { e.m_iCurrentBiasMode = 2; },
          { 32, 34, 6, 6, 7, 11 },
          { 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_texts.clear();
        CRunEngine e;
        Prepare(e);
        e.SetPotentials(0.1f, 0.0f); // 1 uA through the cell
        e.m_fQuietTime = 0;
        c.set(e);
        const std::size_t before = runtest::SendMarker(e, vi);
        EXPECT_EQ(e.QuietTime(m_dc), 0);
        const Frames frames = runtest::FramesUpToMarker(e, vi, before);
        EXPECT_EQ(Codes(frames), c.codes);
        if (!c.lastFilters.empty()) {
            std::vector<int> last;
            for (const auto& f : frames) {
                if (f.first == 6)
                    last = f.second;
            }
            EXPECT_EQ(last, c.lastFilters);
        }
    }
    // The bias: 1 uA on the 1e-5 A/V range is 0.1 V at the converter, to the auxiliary DAC.
    double aux = 0;
    for (const auto& f : vi.Events("frame")) {
        if (f["code"] == 11)
            aux = f["aux_v"].get<double>();
    }
    EXPECT_NEAR(aux, 0.1, 0.001);
}

TEST_F(CellPrep, QuietTimeEndsOnACurrentLevel)
{
    // "Current (A) <" with the current display "No": readings are taken all the same.
    VirtualInstrument vi(kCell);
    Connect(vi);
    CRunEngine e;
    Prepare(e);
    e.m_fFineE = 0.1f;
    e.m_fQuietTime = 5;
    e.m_iQuietAbortMode = 2;
    e.m_fQuietAbortLevel = 1e-5f;
    const std::size_t before = runtest::SendMarker(e, vi);
    const std::int64_t start = plat::MonotonicMs();
    EXPECT_EQ(e.QuietTime(m_dc), 0);
    EXPECT_LT(plat::MonotonicMs() - start, 2000);
    EXPECT_EQ(e.m_iQuietCurrentDisplay, 0);
    const auto lines = Texts(RunStatusField::Line1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Quiet Time = 0.0s  i= 1.000e-006A        ");
    EXPECT_EQ(lines[1], std::string(59, ' '));
    const auto codes = Codes(runtest::FramesUpToMarker(e, vi, before));
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 7), 1);
}

TEST_F(CellPrep, QuietTimeGraph)
{
    // 3.2 uA against a full scale of 1 uA: the scale steps to 5 uA (2 uA is not enough).
    VirtualInstrument vi(kCell);
    Connect(vi);
    CRunEngine e;
    Prepare(e);
    e.m_fFineE = 0.32f;
    e.m_fQuietTime = 0.3f;
    e.m_iQuietCurrentDisplay = 2;
    e.m_fYFullScale1 = 1e-6f;
    e.m_graph.m_fYMin = -7;
    e.m_graph.m_fYMax = 9;
    e.m_graph.m_iMarker = 3;
    float largest = 0;
    e.m_statusSink = [&](RunStatusField, const std::string&) { largest = std::max(largest, e.m_graph.m_fYMax); };
    plat::ScheduleAction(150, [] { g_iReplotRequest = 1; });
    EXPECT_EQ(e.QuietTime(m_dc), 0);
    EXPECT_FLOAT_EQ(largest, 5e-6f);
    EXPECT_EQ(g_iReplotRequest, 0);
    // The points from index 0, then the graph as it was.
    EXPECT_EQ(e.m_pX[0], 0.0f);
    EXPECT_NEAR(e.m_pY[0], 3.2e-6, 1e-8);
    EXPECT_EQ(e.m_graph.m_fYMin, -7.0f);
    EXPECT_EQ(e.m_graph.m_fYMax, 9.0f);
    EXPECT_EQ(e.m_graph.m_iMarker, 3);
    EXPECT_EQ(e.m_iQuietCurrentDisplay, 2);
}

TEST_F(CellPrep, QuietTimeLongerThanTheBuffers)
{
    // More readings than the buffers hold: the graph stops storing at their end.
    const int length = g_nSystemDataLength;
    g_nSystemDataLength = 16;
    {
        VirtualInstrument vi(kCell);
        Connect(vi);
        CRunEngine e;
        ASSERT_EQ(e.BufferCapacity(), 16);
        Prepare(e);
        e.m_fFineE = 0.1f;
        e.m_fQuietTime = 1.0f;
        e.m_iQuietCurrentDisplay = 2;
        e.m_fYFullScale1 = 1e-6f;
        EXPECT_EQ(e.QuietTime(m_dc), 0);
        const auto lines = Texts(RunStatusField::Line1);
        EXPECT_GT(lines.size(), 17u);
        EXPECT_GT(e.m_pX[15], e.m_pX[14]);
        EXPECT_LT(e.m_pX[15], 1.0f);
    }
    g_nSystemDataLength = length;
}

TEST_F(CellPrep, StopDuringTheQuietTime)
{
    VirtualInstrument vi(kCell);
    Connect(vi);
    CRunEngine e;
    Prepare(e);
    e.m_fQuietTime = 5;
    e.m_iQuietCurrentDisplay = 1;
    plat::ScheduleAction(200, [] { g_iStopRun = 1; });
    const std::int64_t start = plat::MonotonicMs();
    EXPECT_EQ(e.QuietTime(m_dc), 1);
    EXPECT_LT(plat::MonotonicMs() - start, 2000);
    EXPECT_EQ(e.m_params[kSlotAborted], 1);
    // Nothing is wiped or restored after a stop.
    const auto lines = Texts(RunStatusField::Line1);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(StartsWith(lines.back(), "Quiet Time = ")) << lines.back();
}
