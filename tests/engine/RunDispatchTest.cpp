// The run dispatcher and the document's run driver end to end against the virtual instrument on a
// real pseudo-terminal: refusals, the link checks, the end of the run, the results in the
// document and the retrieve record.
#include "RunFixture.h"
#include "datafile/RetrieveRecord.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "engine/runobserver.h"
#include "platform/RecordingDC.h"
#include "platform/basepath.h"
#include "platform/clock.h"
#include "platform/pump.h"
#include "support/FileSizeLimit.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "view/CEcView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

std::string RecordFile()
{
    return plat::BasePath() + ".tmp";
}

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Word n (from 1) of a record as an integer or a real.
std::int32_t IntWord(const std::vector<std::uint8_t>& bytes, int n)
{
    std::int32_t v = 0;
    std::memcpy(&v, bytes.data() + 4 * (n - 1), 4);
    return v;
}

float RealWord(const std::vector<std::uint8_t>& bytes, int n)
{
    float v = 0;
    std::memcpy(&v, bytes.data() + 4 * (n - 1), 4);
    return v;
}

class RunDispatch : public runtest::RunTest
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        g_bIdentityRead = 0;
        g_sInstrumentId.clear();
        g_iSaveRetrieve = 0;
        g_iAutoSave = 0;
        g_iOverrideWarning = 0;
        g_iCheckConnection = 0;
        g_iSmoothAfterRun = 0;
        std::error_code ec;
        std::filesystem::remove(RecordFile(), ec);
        // Each document reads the settings file and writes it back when it goes: no test sees
        // the settings another test left.
        std::filesystem::remove(plat::BasePath() + ".cfg", ec);
    }

    void TearDown() override
    {
        g_iSaveRetrieve = 0;
        g_iAutoSave = 0;
        g_iOverrideWarning = 1;
        g_iCheckConnection = 0;
        std::error_code ec;
        std::filesystem::remove(plat::BasePath() + ".cfg", ec);
        RunTest::TearDown();
    }

    // A document of the technique with its defaults, opened on the port the instrument serves;
    // its present data are saved data of 3 points that a failed run must leave alone.
    std::unique_ptr<CEcDoc> MakeDoc(const VirtualInstrument& vi, int technique)
    {
        EXPECT_TRUE(vi.Started()) << vi.Stderr();
        auto doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, technique, 0, 0);
        for (int i = 0; i < 3; ++i) {
            doc->m_pRawX[i] = 10.0f + i;
            doc->m_pRawY[i] = 20.0f + i;
        }
        doc->m_strTitle = "old.bin";
        doc->m_iDataSaved = 1;
        doc->m_iPlotLayout = 2;
        return doc;
    }

    // The failed run's promise: its box, and the data, title and saved state as they were.
    void ExpectFailedRunLeftDocument(const CEcDoc& doc, const std::string& box)
    {
        ASSERT_FALSE(m_ui.Boxes().empty());
        EXPECT_EQ(m_ui.Boxes().back().text, box);
        EXPECT_EQ(m_ui.Boxes().back().caption, "Error");
        EXPECT_EQ(doc.m_iRunFailed, 1);
        EXPECT_EQ(doc.m_iRunning, 0);
        EXPECT_EQ(g_iRunning, 0);
        EXPECT_EQ(doc.m_strTitle, "old.bin");
        EXPECT_EQ(doc.m_iDataSaved, 1);
        EXPECT_EQ(doc.m_iPlotLayout, 0);
        EXPECT_EQ(doc.m_pRawX[1], 11.0f);
        EXPECT_EQ(doc.m_pRawY[2], 22.0f);
    }

    // The codes of the frames sent so far, once the instrument has logged them all: a marker sent
    // after them is awaited in the log and left out.
    static std::vector<int> CodesSent(const VirtualInstrument& vi)
    {
        CRunEngine marker;
        runtest::SendMarker(marker, vi);
        auto codes = FrameCodes(vi);
        EXPECT_FALSE(codes.empty());
        if (!codes.empty())
            codes.pop_back();
        return codes;
    }

    /// Whether a frame of the code has gone out, once the instrument has logged all sent so far.
    static bool Sent(const VirtualInstrument& vi, int code)
    {
        const auto codes = CodesSent(vi);
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }

    static void RemoveSavedFiles()
    {
        const auto folder = std::filesystem::path(plat::BasePath()).parent_path();
        for (const auto& name : runtest::SavedDataFiles())
            std::filesystem::remove(folder / name);
    }

    plat::RecordingDC m_dc{ 640, 480 };
};

// The quartz-crystal microbalance has no acquisition method: its runs go from the set-up straight to
// the end of the run, and its checks are those of the linear sweep.
constexpr int kNoMethod = 30;

// The end of the run as a linear sweep leaves it: cell off, range 1, potentials 0, aux DAC 0,
// stabilising capacitor off, iR off, temporary filters and selectors 0, single readings ended,
// the fan for between runs.
const std::vector<int> kEndOfRun = { 1, 0, 3, 4, 11, 39, 11, 46, 8, 123, 47, 145 };

TEST_F(RunDispatch, RefusedRunSendsNothingAfterItsChecks)
{
    VirtualInstrument vi;
    auto doc = MakeDoc(vi, 1);
    doc->m_setup.m_fInitE = 0.0f;
    doc->m_setup.m_fFinalE = 0.005f;
    g_iSaveRetrieve = 1;
    std::ofstream(RecordFile(), std::ios::binary) << "previous run";
    doc->RunExperiment(m_dc);
    ExpectFailedRunLeftDocument(*doc, "Init E and Final E should be at least 0.010V apart.");
    // Link, identity, calibration and input ranges went out; no gain, potential, start or end.
    EXPECT_EQ(CodesSent(vi), (std::vector<int>{ 63, 62, 112, 112, 112, 9 }));
    // The record was replaced as the run began: its header alone, of the run refused.
    const auto bytes = ReadBytes(RecordFile());
    ASSERT_EQ(bytes.size(), 169u * 4);
    EXPECT_EQ(IntWord(bytes, 1), 105);
    EXPECT_EQ(IntWord(bytes, 8), 1);
    EXPECT_EQ(RealWord(bytes, 71), 0.005f);
}

TEST_F(RunDispatch, EndOfRunFollowsAnEmptyMethod)
{
    VirtualInstrument vi;
    auto doc = MakeDoc(vi, kNoMethod);
    doc->m_setup.m_fFinalE = 0.5f;
    RemoveSavedFiles();
    g_iAutoSave = 1;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_EQ(doc->m_iRunFailed, 0);
    EXPECT_EQ(doc->m_iRunning, 0);
    // The end of the run sends the marker's code itself: its last frame is awaited instead.
    ectest::PollUntil([&] {
        const auto codes = FrameCodes(vi);
        return codes.size() >= kEndOfRun.size() && std::equal(kEndOfRun.rbegin(), kEndOfRun.rend(), codes.rbegin());
    });
    const auto codes = FrameCodes(vi);
    ASSERT_GE(codes.size(), kEndOfRun.size());
    EXPECT_EQ(std::vector<int>(codes.end() - static_cast<long>(kEndOfRun.size()), codes.end()), kEndOfRun);
    // The results are the present data. Without a point they give no data file under the automatic
    // name, which File > Open would refuse: the automatic save writes nothing.
    EXPECT_EQ(doc->m_strTitle, "Run Unsaved");
    EXPECT_EQ(doc->m_setup.m_iPointCount, 0);
    EXPECT_EQ(doc->m_setup.m_iSourceExperiment, 1);
    EXPECT_EQ(doc->m_data.m_fFinalE, 0.5f);
    EXPECT_EQ(doc->m_data.m_fHighE, 0.5f);
    EXPECT_EQ(doc->m_iDataSaved, 0);
    EXPECT_TRUE(runtest::SavedDataFiles().empty());
    EXPECT_EQ(doc->m_strAutoSavePath, doc->AutoSavePath());
    RemoveSavedFiles();
}

TEST_F(RunDispatch, SilentInstrumentIsAFailedRun)
{
    VirtualInstrument vi({ "--silent" });
    auto doc = MakeDoc(vi, 1);
    doc->m_setup.m_fFinalE = 0.5f;
    RemoveSavedFiles();
    g_iAutoSave = 1;
    doc->RunExperiment(m_dc);
    ExpectFailedRunLeftDocument(*doc, "Link failed.");
    EXPECT_TRUE(runtest::SavedDataFiles().empty());
}

// The link goes during the set-up: the instrument is ended while the purge line's command
// waits, after the live plot has been drawn, so that the stir command before the start finds no
// instrument. The run is a failed run, not an empty success.
TEST_F(RunDispatch, LinkLostDuringSetUpIsAFailedRun)
{
    VirtualInstrument vi;
    auto doc = MakeDoc(vi, 1);
    doc->m_setup.m_fFinalE = 0.5f;
    RemoveSavedFiles();
    g_iAutoSave = 1;
    bool ended = false;
    plat::SetPumpHook([&] {
        const auto& log = m_dc.Log();
        if (!ended
            && std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.rfind("rect", 0) == 0; })) {
            ended = true;
            vi.Stop();
        }
    });
    doc->RunExperiment(m_dc);
    plat::SetPumpHook({});
    EXPECT_TRUE(ended);
    // The stopped instrument's log is whole.
    const auto codes = FrameCodes(vi);
    EXPECT_NE(std::find(codes.begin(), codes.end(), 32), codes.end());
    EXPECT_EQ(std::find(codes.begin(), codes.end(), 34), codes.end());
    ExpectFailedRunLeftDocument(*doc, "Link failed.");
    EXPECT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_TRUE(runtest::SavedDataFiles().empty());
}

struct DivisorCase
{
    const char* what;
    int technique;
    std::function<void(CParamBlock&)> set;
    const char* box;
    int lastCode = 9; ///< the last frame sent before the refusal
};

// Values a macro or a file can hold that the methods divide by or double until they pass are
// refused after the input ranges. Runs that could only lose the present data or garble their
// points are refused before the instrument is addressed: the special step functions, whose
// method measures nothing, and the multi-potential steps with the auxiliary signal, whose
// readings have no place for it (only the run driver's accessory query has gone out).
TEST_F(RunDispatch, RunsThatCannotBeMadeAreRefused)
{
    const DivisorCase cases[] = {
        { "sweep sampled every 0 s",
          0,
          [](CParamBlock& s) { s.m_fSampleInterval2 = 0; },
          "Sample interval must be greater than 0." },
        { "staircase of 0 V steps", 2, [](CParamBlock& s) { s.m_fIncrE = 0; }, "Incr E must be greater than 0." },
        { "square wave at 0 Hz", 8, [](CParamBlock& s) { s.m_fFrequency = 0; }, "Frequency must be greater than 0." },
        { "steps of no width", 4, [](CParamBlock& s) { s.m_fPulseWidth = 0; }, "Pulse width must be greater than 0." },
        { "i-t sampled every NaN s",
          11,
          [](CParamBlock& s) { s.m_fSampleInterval = std::numeric_limits<float>::quiet_NaN(); },
          "Sample interval must be greater than 0." },
        { "special step functions",
          31,
          [](CParamBlock&) {},
          "This technique cannot be run: it has no data acquisition.",
          63 },
        // Triple pulses stepped by Incr E towards a Final E at E3, or less than half a step from
        // it: no step to make, so no point to store.
        { "triple pulses stepped to a Final E equal to E3",
          19,
          [](CParamBlock& s) { s.m_fStepE[2] = 0.2f, s.m_fFinalE = 0.2f, s.m_fIncrE = 0.004f; },
          "E3 and Final E should be at least 0.010V apart when potential increment is non-zero." },
        { "triple pulses stepped to a Final E within half a step of E3",
          19,
          [](CParamBlock& s) { s.m_fStepE[2] = 0.2f, s.m_fFinalE = 0.201f, s.m_fIncrE = 0.004f; },
          "E3 and Final E should be at least 0.010V apart when potential increment is non-zero." },
        { "multi-potential steps with the auxiliary signal",
          29,
          [](CParamBlock& s) { s.m_iAux = 1; },
          "Auxiliary signal recording is not available for Multi-Potential Steps.\nClear \"Aux Rec On if "
          "SI>=0.005\" and run again.",
          63 },
    };
    VirtualInstrument vi;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        auto doc = MakeDoc(vi, c.technique);
        doc->m_setup.m_fFinalE = 0.5f;
        doc->m_setup.m_fHighE = 0.5f;
        doc->m_setup.m_fSegments = 2;
        c.set(doc->m_setup);
        const auto before = FrameCodes(vi).size();
        doc->RunExperiment(m_dc);
        ExpectFailedRunLeftDocument(*doc, c.box);
        // Nothing after it: no filters, no potentials, no end of run.
        const auto codes = CodesSent(vi);
        ASSERT_GT(codes.size(), before);
        EXPECT_EQ(codes.back(), c.lastCode) << codes.size() - before;
    }
}

// With the retrieve option on the record starts with 105 and the header of the run's values in
// force: the electrode-2 options that the dispatcher cleared are written cleared, so that File >
// Retrieve reads the points of a single-channel run as pairs; the second sensitivity is the
// document's, which File > Retrieve gives back; the window is the one the run hands back to the
// document, from Init E to Final E.
TEST_F(RunDispatch, RetrieveRecordHeaderHasTheValuesInForce)
{
    VirtualInstrument vi;
    auto doc = MakeDoc(vi, 1);
    CParamBlock& s = doc->m_setup;
    s.m_fInitE = 0.4f;
    s.m_fFinalE = 0.38f;
    s.m_fQuietTime = 0;
    s.m_fHighE = 0.9f;
    s.m_fLowE = 0.1f;
    s.m_iE2On = 1;
    s.m_iE2Scan = 1;
    s.m_iSensitivity2 = 4;
    g_iSaveRetrieve = 1;
    doc->RunExperiment(m_dc);
    ASSERT_EQ(doc->m_iRunFailed, 0) << m_ui.Boxes().front().text;

    auto bytes = ReadBytes(RecordFile());
    ASSERT_GE(bytes.size(), 169u * 4);
    EXPECT_EQ((bytes.size() - 169 * 4) % 8, 0u); // (x, y) pairs after the header
    EXPECT_EQ(IntWord(bytes, 1), 105);
    EXPECT_EQ(IntWord(bytes, 2), doc->m_setup.m_iRunYear);
    EXPECT_GE(IntWord(bytes, 3), 1);
    EXPECT_LE(IntWord(bytes, 3), 12);
    EXPECT_EQ(IntWord(bytes, 8), 1);
    EXPECT_EQ(IntWord(bytes, 14), 0); // electrode 2 on, as cleared for the run
    EXPECT_EQ(IntWord(bytes, 17), 0); // electrode 2 scan
    EXPECT_EQ(IntWord(bytes, 38), s.m_iSensitivity);
    EXPECT_EQ(IntWord(bytes, 44), 0); // no point yet
    EXPECT_EQ(IntWord(bytes, 45), 4); // the second sensitivity as entered
    EXPECT_EQ(RealWord(bytes, 68), 0.4f);
    EXPECT_EQ(RealWord(bytes, 71), 0.38f);
    EXPECT_EQ(RealWord(bytes, 72), 0.4f); // the window the run leaves, not the one entered
    EXPECT_EQ(RealWord(bytes, 73), 0.38f);
    EXPECT_EQ(RealWord(bytes, 72), doc->m_data.m_fHighE);
    EXPECT_EQ(RealWord(bytes, 73), doc->m_data.m_fLowE);
    EXPECT_EQ(RealWord(bytes, 80), s.m_fSensitivity);
    EXPECT_EQ(RealWord(bytes, 138), 0.0f);
    EXPECT_EQ(RealWord(bytes, 139), 0.01f);
    for (int n : { 13, 24, 25, 28, 37, 53, 58, 61, 64, 67, 159, 160, 169 })
        EXPECT_EQ(IntWord(bytes, n), 0) << "word " << n;

    // Three points as the method appends them: File > Retrieve reads three (x, y) pairs.
    std::filesystem::resize_file(RecordFile(), 169 * 4);
    {
        std::ofstream out(RecordFile(), std::ios::binary | std::ios::app);
        for (int i = 0; i < 3; ++i) {
            const float xy[2] = { 0.4f - 0.004f * i, 1e-6f * (i + 1) };
            out.write(reinterpret_cast<const char*>(xy), sizeof xy);
        }
    }
    CEcDoc reader;
    reader.OnRetrieve();
    EXPECT_EQ(reader.m_setup.m_iTechnique, 1);
    EXPECT_EQ(reader.m_setup.m_iE2On, 0);
    EXPECT_EQ(reader.m_setup.m_iSensitivity2, 4);
    EXPECT_EQ(reader.m_setup.m_iPointCount, 3);
    EXPECT_FLOAT_EQ(reader.m_pRawX[2], 0.392f);
    EXPECT_FLOAT_EQ(reader.m_pRawY[2], 3e-6f);
}

// The record reaches the disk while the run goes on: at every message pump and at least every
// 100 ms between pumps. With the option off no record is touched.
TEST_F(RunDispatch, RetrieveRecordIsFlushedWhileTheRunGoesOn)
{
    const auto size = [] { return std::filesystem::file_size(RecordFile()); };
    {
        std::ofstream(RecordFile()) << "previous";
        CRunEngine e;
        e.OpenRetrieveRecord();
        EXPECT_EQ(e.m_bRetrieveOpen, 0);
        EXPECT_EQ(size(), 8u);
    }
    g_iSaveRetrieve = 1;
    CRunEngine e;
    e.OpenRetrieveRecord();
    ASSERT_EQ(e.m_bRetrieveOpen, 1);
    // The record is replaced by the header as the run begins.
    EXPECT_EQ(size(), 169u * 4);
    const float x = 0.25f;
    const float y = -1e-6f;
    e.AppendRetrieveRecord(&x);
    EXPECT_EQ(size(), 170u * 4);
    e.AppendRetrieveRecord(&y);
    e.PumpMessages();
    EXPECT_EQ(size(), 171u * 4);
    // Without a pump: the first point appended 100 ms after the last flush flushes.
    const std::int64_t start = plat::MonotonicMs();
    ectest::PollUntil([&] { return plat::MonotonicMs() - start >= 120; });
    e.AppendRetrieveRecord(&x);
    EXPECT_EQ(size(), 172u * 4);
    const auto bytes = ReadBytes(RecordFile());
    EXPECT_EQ(RealWord(bytes, 170), 0.25f);
    EXPECT_EQ(RealWord(bytes, 171), -1e-6f);
}

struct OcpCase
{
    const char* what;
    const char* ocp;
    int plusOffset;
    float offset;
    float initE;
    float finalOffset = 0; ///< Final E at the open circuit plus this, when not 0
    float finalE = 0;
};

// Init E taken from the open-circuit potential before the run, on the 1 mV grid; Final E at the
// open circuit plus its offset from the reading itself, off the grid.
TEST_F(RunDispatch, InitEFromTheOpenCircuitPotential)
{
    const OcpCase cases[] = {
        { "plus an offset", "0.2134", 1, 0.05f, 0.263f, 0.1f, 0.3134f },
        { "negative, away from zero", "-0.0127", 0, 0.0f, -0.013f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        g_hComPort.Close();
        g_iLinkOk = 0;
        VirtualInstrument vi({ "--cell", "ocp", "--ocp", c.ocp });
        auto doc = MakeDoc(vi, kNoMethod);
        doc->m_setup.m_fFinalE = 0.8f;
        doc->m_iOcpInitE = !c.plusOffset;
        doc->m_iOcpInitEPlusOffset = c.plusOffset;
        doc->m_fOcpInitEOffset = c.offset;
        doc->m_iOcpFinalEPlusOffset = c.finalOffset != 0;
        doc->m_fOcpFinalEOffset = c.finalOffset;
        doc->RunExperiment(m_dc);
        ASSERT_EQ(doc->m_iRunFailed, 0);
        EXPECT_FLOAT_EQ(doc->m_setup.m_fInitE, c.initE);
        EXPECT_FLOAT_EQ(doc->m_setup.m_fLowE, c.initE);
        if (c.finalOffset != 0) {
            // Neither on the grid (0.313 V) nor with Init E's offset (0.3634 V).
            EXPECT_NEAR(doc->m_setup.m_fFinalE, c.finalE, 2e-4);
        }
    }
}

// The macro's eief: the run itself measures the open-circuit potential (command 48, then one
// reading) and starts from it; without it Init E stays as entered.
TEST_F(RunDispatch, TheRunItselfTakesInitEFromTheOpenCircuitWhenAsked)
{
    for (const int asked : { 0, 1 }) {
        SCOPED_TRACE(asked);
        m_ui.Reset();
        g_hComPort.Close();
        g_iLinkOk = 0;
        VirtualInstrument vi({ "--cell", "ocp", "--ocp", "0.2134" });
        auto doc = MakeDoc(vi, kNoMethod);
        doc->m_setup.m_fInitE = 0.5f;
        doc->m_setup.m_fFinalE = 0.8f;
        doc->m_iOcpFinalEFromInitE = asked;
        doc->RunExperiment(m_dc);
        ASSERT_EQ(doc->m_iRunFailed, 0);
        EXPECT_NEAR(doc->m_setup.m_fInitE, asked ? 0.2134f : 0.5f, 1e-3);
        EXPECT_EQ(Sent(vi, 48), asked == 1);
    }
}

// The graph options' X and Y reverse of the document reach the live plot: it turns its axes as
// the data view turns the data's.
TEST_F(RunDispatch, TheLivePlotTurnsItsAxesAsTheDataViewDoes)
{
    struct Case
    {
        int x;
        int y;
    };
    for (const Case c : { Case{ 1, 0 }, Case{ 0, 1 } }) {
        SCOPED_TRACE(c.x);
        m_ui.Reset();
        g_hComPort.Close();
        g_iLinkOk = 0;
        VirtualInstrument vi;
        auto doc = MakeDoc(vi, kNoMethod);
        doc->m_setup.m_fFinalE = 0.5f;
        doc->m_iXInvert = c.x;
        doc->m_iYInvert = c.y;
        int liveX = -1;
        int liveY = -1;
        engine::SetRunObserver([&](const CRunEngine& e) {
            liveX = e.IsXAxisReversed();
            liveY = e.IsYAxisReversed();
        });
        doc->RunExperiment(m_dc);
        engine::SetRunObserver({});
        ASSERT_EQ(doc->m_iRunFailed, 0);
        EXPECT_EQ(liveX, c.x);
        EXPECT_EQ(liveY, c.y);
        EXPECT_EQ(liveX, CEcView::IsXAxisReversed(*doc));
        EXPECT_EQ(liveY, CEcView::IsYAxisReversed(*doc));
    }
}

} // namespace

namespace {

// Every technique passes its checks with sound parameters, reaches its method through the
// technique switch and ends with the end of the run (the displacement transducer excepted, which
// has none; technique 31, which has no method, is refused before the run). Stop is chosen at once,
// so that a method that has been built ends at its first wait.
class RunDispatchSlow : public RunDispatch
{
};

TEST_F(RunDispatchSlow, EveryTechniqueReachesTheEndOfRun)
{
    VirtualInstrument vi;
    for (int t = 0; t <= 46; ++t) {
        if (t == 31)
            continue;
        SCOPED_TRACE(t);
        m_ui.Reset();
        auto doc = MakeDoc(vi, t);
        CParamBlock& s = doc->m_setup;
        s.m_fInitE = -0.2f;
        s.m_fFinalE = 0.3f;
        s.m_fHighE = 0.3f;
        s.m_fLowE = -0.2f;
        s.m_fDepositionE = -0.5f;
        s.m_fCathodicCurrent = 1e-6f;
        s.m_fAnodicCurrent = -1e-6f;
        s.m_fSegFinalE[0] = s.m_fSegFinalE[1] = 0.5f;
        s.m_fStepTime[0] = s.m_fStepTime[1] = 0.1f;
        s.m_fStepE[0] = t == 32 ? 1e-6f : s.m_fStepE[0]; // multi-current steps refuse all-zero currents
        doc->m_iSmplOption = 0; // the sampling scheme runs rather than showing its preview
        s.m_fQuietTime = 0;
        plat::ScheduleAction(0, [&doc] { doc->OnStopRun(); });
        const auto before = FrameCodes(vi);
        const auto ends = std::count(before.begin(), before.end(), 47);
        doc->RunExperiment(m_dc);
        EXPECT_EQ(doc->m_iRunFailed, 0) << (m_ui.Boxes().empty() ? "" : m_ui.Boxes().back().text);
        const auto codes = CodesSent(vi);
        // The end of the run ends the potential readings, after the method's own where it has one
        // (the open-circuit and galvanostatic methods, the titrations' open-circuit measurement).
        if (t == 40) {
            EXPECT_EQ(std::count(codes.begin(), codes.end(), 47), ends);
        } else
            EXPECT_GE(std::count(codes.begin(), codes.end(), 47), ends + 1);
        plat::ClearScheduledActions();
    }
}

} // namespace

namespace {

// The reference and counter electrodes checked before the run: a potential far from Init E asks
// whether to go on; Cancel ends the run before its end-of-run commands, OK runs it.
TEST_F(RunDispatch, ConnectionCheckAsksBeforeTheRun)
{
    const char* const question =
        "Reference or counter electrode may not be connected. Please check the connection.\n\nContinue to run?";
    {
        VirtualInstrument vi({ "--cell", "ocp", "--ocp", "0.5" });
        auto doc = MakeDoc(vi, 1);
        g_iCheckConnection = 1;
        doc->m_setup.m_fFinalE = 0.5f;
        m_ui.QueueAnswer(plat::Answer::Cancel);
        doc->RunExperiment(m_dc);
        ExpectFailedRunLeftDocument(*doc, question);
        EXPECT_EQ(m_ui.Boxes().back().buttons, plat::MsgButtons::OkCancel);
        EXPECT_TRUE(Sent(vi, 12));
        EXPECT_FALSE(Sent(vi, 47));
    }
    g_hComPort.Close();
    g_iLinkOk = 0;
    m_ui.Reset();
    VirtualInstrument vi;
    auto doc = MakeDoc(vi, kNoMethod);
    g_iCheckConnection = 1;
    doc->m_setup.m_fFinalE = 0.5f;
    doc->RunExperiment(m_dc);
    EXPECT_TRUE(m_ui.Boxes().empty());
    EXPECT_EQ(doc->m_iRunFailed, 0);
    EXPECT_TRUE(Sent(vi, 12));
}

} // namespace

namespace {

struct AccessoryCase
{
    const char* what;
    const char* accessory; ///< the instrument's answer to command 63
    int technique;
    std::function<void(CParamBlock&)> set;
    const char* warning; ///< the box before the refusal, or null for none
    std::function<void(const CEcDoc&)> check;
};

// The accessory found before the run and what it changes. Each run is then refused by its window
// check, after the accessory step, so that what the step left stays in the setup block.
TEST_F(RunDispatch, AccessoryDecidesSensitivityAndCurrents)
{
    const AccessoryCase cases[] = {
        { "booster with the integrator's range",
          "3",
          5,
          [](CParamBlock& s) { s.m_iSensitivity = 12; },
          "True integrator can not be used when Amp Booster is connected.\nSensitivity scale is change to 1e-5A/V.",
          [](const CEcDoc& d) {
              EXPECT_EQ(d.m_setup.m_iSensitivity, 4);
              EXPECT_EQ(d.m_setup.m_fSensitivity, 1e-5f);
              EXPECT_EQ(d.m_iAccessoryCode, 3);
          } },
        { "interface adapter below 1e-3 A/V",
          "4",
          6,
          [](CParamBlock& s) { s.m_iSensitivity = 1; },
          "L/L Interfac Adapter exists. Lowest sensitivity is 1e-3 A/V.\nSensitivity scale will be altered "
          "automatically.",
          [](const CEcDoc& d) {
              EXPECT_EQ(d.m_setup.m_iSensitivity, 1);
              EXPECT_EQ(d.m_iAccessoryCode, 4);
          } },
        { "0.3 A without the booster",
          "0",
          15,
          [](CParamBlock& s) { s.m_fCathodicCurrent = 0.3f, s.m_fAnodicCurrent = -0.3f; },
          "Amp booster is required for current greater than 0.25 A.\nCurrent level will be altered automatically.",
          [](const CEcDoc& d) {
              EXPECT_EQ(d.m_setup.m_fCathodicCurrent, 0.25f);
              EXPECT_EQ(d.m_setup.m_fAnodicCurrent, -0.25f);
          } },
        { "0.3 A with the booster",
          "3",
          15,
          [](CParamBlock& s) { s.m_fCathodicCurrent = 0.3f; },
          nullptr,
          [](const CEcDoc& d) { EXPECT_EQ(d.m_setup.m_fCathodicCurrent, 0.3f); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        g_hComPort.Close();
        g_iLinkOk = 0;
        VirtualInstrument vi({ "--accessory", c.accessory });
        auto doc = MakeDoc(vi, c.technique);
        c.set(doc->m_setup);
        doc->m_setup.m_fHighE = doc->m_setup.m_fLowE = 0; // refused by the window check
        doc->RunExperiment(m_dc);
        EXPECT_EQ(doc->m_iRunFailed, 1);
        const auto& boxes = m_ui.Boxes();
        ASSERT_EQ(boxes.size(), c.warning ? 2u : 1u);
        if (c.warning) {
            EXPECT_EQ(boxes[0].text, c.warning);
            EXPECT_EQ(boxes[0].caption, "Warning");
        }
        EXPECT_EQ(boxes.back().caption, "Error");
        c.check(*doc);
    }
}

} // namespace

namespace {

// A run that measures: its points become the present data, smoothed after the run when Run
// Status asks for it (the smoothing recorded in the processing history).
TEST_F(RunDispatch, MeasuredPointsBecomeThePresentData)
{
    VirtualInstrument vi({ "--cell", "resistor", "--r", "100000" });
    auto doc = MakeDoc(vi, 1);
    CParamBlock& s = doc->m_setup;
    s.m_fInitE = 0.0f;
    s.m_fFinalE = 0.05f;
    s.m_fQuietTime = 0;
    g_iSmoothAfterRun = 1;
    doc->RunExperiment(m_dc);
    g_iSmoothAfterRun = 0;
    ASSERT_EQ(doc->m_iRunFailed, 0) << (m_ui.Boxes().empty() ? "" : m_ui.Boxes().back().text);
    const int n = s.m_iPointCount;
    ASSERT_GT(n, 10);
    EXPECT_EQ(doc->m_data.m_iPointCount, n);
    EXPECT_EQ(s.m_iWindowLast, n);
    EXPECT_EQ(s.m_iProcSmooth, 1);
    EXPECT_EQ(doc->m_strTitle, "Run Unsaved");
    EXPECT_NEAR(doc->m_pRawX[0], 0.0f, 0.002f);
    EXPECT_NEAR(doc->m_pRawX[n - 1], 0.05f, 0.002f);
}

} // namespace

namespace {

// The identity is read on the first run after the program starts and again while the text kept
// is empty; it goes into the document with the run's data.
TEST_F(RunDispatch, IdentityIsReadOnceAfterTheStart)
{
    VirtualInstrument vi;
    const auto identities = [&] {
        const auto codes = FrameCodes(vi);
        return std::count(codes.begin(), codes.end(), 62);
    };
    for (int run = 0; run < 3; ++run) {
        if (run == 2)
            g_sInstrumentId.clear();
        auto doc = MakeDoc(vi, kNoMethod);
        doc->m_setup.m_fFinalE = 0.5f;
        doc->RunExperiment(m_dc);
        ASSERT_EQ(doc->m_iRunFailed, 0);
        EXPECT_EQ(doc->m_setup.m_strText9, "EcVirtual-000001");
    }
    EXPECT_EQ(identities(), 2);
}

} // namespace

namespace {

struct RefusedSaveCase
{
    const char* what;
    bool runsFolderRefuses; ///< a plain file stands where the runs folder would be
    bool nothingGrows;      ///< no file may grow past a byte: every folder refuses
    const char* wentTo;     ///< "runs", "temp" or "" (nowhere)
};

constexpr RefusedSaveCase kRefusedSaveCases[] = {
    { "the runs folder takes the data", false, false, "runs" },
    { "else the temporary folder", true, false, "temp" },
    { "no folder takes them", false, true, "" },
};

// The automatic save of a run whose folder cannot take the file (here a plain file stands in
// the folder's place): the data go to the runs folder beside the settings, else to the
// temporary folder, and one box names the file asked for, why it could not be written and where
// the data went; the document then holds that file. When nothing takes them an "Error" box says
// so and the data stay unsaved.
TEST_F(RunDispatch, AnAutomaticSaveThatItsFolderRefusesGoesWhereItCan)
{
    for (const RefusedSaveCase& c : kRefusedSaveCases) {
        SCOPED_TRACE(c.what);
        const ectest::TempHome home;
        const std::string temp = ectest::MakeTempDir("tmpdir");
        const char* previousTemp = std::getenv("TMPDIR");
        const std::string previous = previousTemp ? previousTemp : "";
        ::setenv("TMPDIR", temp.c_str(), 1);
        const std::string plain = home.Path() + "/plain";
        std::ofstream(plain) << "a file, not a folder";
        if (c.runsFolderRefuses)
            std::ofstream(home.Path() + "/runs") << "a file, not a folder";
        m_ui.Reset();

        CEcDoc doc;
        engine::SetDocumentTechnique(doc, 0, 0, 0);
        for (int i = 0; i < 3; ++i) {
            doc.m_pRawX[i] = 0.1f * i;
            doc.m_pRawY[i] = 1e-6f * i;
        }
        // As a run leaves them: three points, unsaved, the automatic name asked for.
        doc.m_setup.m_iPointCount = 3;
        doc.m_iDataSaved = 0;
        const std::string asked = plain + "/20260103_140509_CV.bin";
        doc.m_strAutoSavePath = asked;
        int saved = 0;
        {
            std::unique_ptr<ectest::FileSizeLimit> full;
            if (c.nothingGrows)
                full = std::make_unique<ectest::FileSizeLimit>(1);
            saved = doc.AutoSaveData();
        }
        if (previousTemp)
            ::setenv("TMPDIR", previous.c_str(), 1);
        else
            ::unsetenv("TMPDIR");

        const std::string wentTo = std::string(c.wentTo) == "runs" ? home.Path() + "/runs/20260103_140509_CV.bin"
            : std::string(c.wentTo) == "temp"                      ? temp + "/20260103_140509_CV.bin"
                                                                   : std::string();
        ASSERT_EQ(m_ui.Boxes().size(), 1u);
        const auto& box = m_ui.Boxes()[0];
        EXPECT_EQ(box.text.rfind("The data could not be saved to " + asked + ": " + std::strerror(ENOTDIR) + ".\n", 0),
                  0u)
            << box.text;
        if (wentTo.empty()) {
            EXPECT_EQ(saved, 0);
            EXPECT_EQ(box.caption, "Error");
            EXPECT_NE(box.text.find("the measured points were not saved."), std::string::npos) << box.text;
            EXPECT_EQ(doc.m_iDataSaved, 0);
            EXPECT_EQ(doc.m_strAutoSavePath, asked);
        } else {
            EXPECT_EQ(saved, 1);
            EXPECT_EQ(box.caption, "Warning");
            EXPECT_NE(box.text.find("They were saved to " + wentTo + "."), std::string::npos) << box.text;
            EXPECT_TRUE(plat::IsRegularFile(wentTo));
            EXPECT_EQ(doc.m_iDataSaved, 1);
            EXPECT_EQ(doc.m_strAutoSavePath, wentTo);
        }
    }
}

} // namespace
