// The run's readers against the virtual instrument on a real pseudo-terminal: bytes joined
// little-endian, Stop honoured between the bytes of a value with two ESC bytes 100 ms apart,
// time-outs reported beside the value; and the remaining-time status line.
#include "RunFixture.h"
#include "platform/RecordingDC.h"
#include "platform/clock.h"

#include <cmath>
#include <csignal>
#include <functional>
#include <regex>
#include <string>

namespace {

using ectest::VirtualInstrument;
using runtest::ControlBytes;
using runtest::RunTest;

class Readers : public RunTest
{
protected:
    // One reading of the potential channel: 4 reply bytes.
    static void AskReading(CRunEngine& e, int samples)
    {
        e.m_params[kSlotReadChannel] = 2;
        e.m_params[kSlotReadSamples] = samples;
        e.SendCommand(7);
        ASSERT_EQ(e.m_params[kSlotLinkOk], 1);
    }

    plat::RecordingDC m_dc{ 640, 480 };
};

} // namespace

TEST_F(Readers, BytesJoinLittleEndian)
{
    VirtualInstrument vi({ "--accessory", "3" });
    Connect(vi);
    CRunEngine e;

    struct Step
    {
        const char* what;
        int bytes;
        std::function<RunRead(CRunEngine&, plat::DrawContext&)> read;
    };
    using Dc = plat::DrawContext;
    // Readers of every width over the 26 bytes of the identity record, twice.
    const std::vector<std::vector<Step>> records = {
        {
            { "32 bits", 4, [](CRunEngine& r, Dc& dc) { return r.ReadDwordAbortable(dc); } },
            { "32 bits timed", 4, [](CRunEngine& r, Dc& dc) { return r.ReadDwordTimeout(dc, 500); } },
            { "16 bits", 2, [](CRunEngine& r, Dc& dc) { return r.ReadWordAbortable(dc); } },
            { "16 bits timed", 2, [](CRunEngine& r, Dc& dc) { return r.ReadWordTimeout(dc, 0); } },
            { "48 bits", 6, [](CRunEngine& r, Dc& dc) { return r.ReadWord48Abortable(dc); } },
            { "24 bits timed", 3, [](CRunEngine& r, Dc& dc) { return r.ReadWord24Timeout(dc, 100); } },
            { "40 bits", 5, [](CRunEngine& r, Dc& dc) { return r.ReadWord40Abortable(dc); } },
        },
        {
            { "24 bits", 3, [](CRunEngine& r, Dc& dc) { return r.ReadWord24Abortable(dc); } },
            { "one byte", 1, [](CRunEngine& r, Dc& dc) { return r.ReadByteAbortable(dc); } },
            { "32 bits", 4, [](CRunEngine& r, Dc& dc) { return r.ReadDwordAbortable(dc); } },
            { "48 bits", 6, [](CRunEngine& r, Dc& dc) { return r.ReadWord48Abortable(dc); } },
            { "40 bits", 5, [](CRunEngine& r, Dc& dc) { return r.ReadWord40Abortable(dc); } },
            { "32 bits timed", 4, [](CRunEngine& r, Dc& dc) { return r.ReadDwordTimeout(dc, 0); } },
            { "24 bits timed", 3, [](CRunEngine& r, Dc& dc) { return r.ReadWord24Timeout(dc, 0); } },
        },
    };
    for (const auto& steps : records) {
        e.SendCommand(62);
        ASSERT_EQ(e.m_params[kSlotLinkOk], 1);
        ASSERT_TRUE(vi.WaitForEvent(
            [](const nlohmann::json& ev) { return ev["event"] == "reply" && ev["bytes"].size() == 26; }));
        std::vector<int> record;
        for (const auto& ev : vi.Events("reply")) {
            if (ev["bytes"].size() == 26)
                record = ev["bytes"].get<std::vector<int>>();
        }
        std::size_t offset = 0;
        for (const auto& step : steps) {
            SCOPED_TRACE(step.what);
            // Summed byte by byte in single precision, the lowest byte first.
            float expected = 0;
            float weight = 1;
            for (int k = 0; k < step.bytes; ++k, weight *= 256.0f)
                expected += static_cast<float>(record.at(offset + k)) * weight;
            offset += step.bytes;
            const RunRead r = step.read(e, m_dc);
            ASSERT_TRUE(r.Ok());
            EXPECT_EQ(r.value, expected);
        }
        ASSERT_EQ(offset, 26u);
    }
    // The accessory byte through the one-byte reader.
    e.SendCommand(63);
    const RunRead code = e.ReadByteAbortable(m_dc);
    EXPECT_TRUE(code.Ok());
    EXPECT_EQ(code.value, 3.0f);
    EXPECT_EQ(e.m_params[kSlotAborted], 0);
}

TEST_F(Readers, StopBetweenTheBytesOfAValue)
{
    // The instrument cuts every reply to its first half: a reading brings 2 of its 4 bytes.
    VirtualInstrument vi({ "--partial" });
    Connect(vi);
    struct Case
    {
        const char* what;
        std::function<RunRead(CRunEngine&, plat::DrawContext&)> read;
    };
    const Case cases[] = {
        { "32 bits wait for the third byte",
          [](CRunEngine& r, plat::DrawContext& dc) { return r.ReadDwordAbortable(dc); } },
        { "24 bits wait for the third byte",
          [](CRunEngine& r, plat::DrawContext& dc) { return r.ReadWord24Abortable(dc); } },
        { "timed 32 bits before their limit",
          [](CRunEngine& r, plat::DrawContext& dc) { return r.ReadDwordTimeout(dc, 5000); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_iStopRun = 0;
        CRunEngine e;
        AskReading(e, 10);
        const std::size_t before = vi.Events("control").size();
        std::int64_t stopMs = 0;
        plat::ScheduleAction(200, [&] {
            g_iStopRun = 1;
            stopMs = plat::MonotonicMs();
        });
        const RunRead r = c.read(e, m_dc);
        // ESC, 100 ms, ESC, 100 ms after the Stop was seen.
        const std::int64_t ms = plat::MonotonicMs() - stopMs;
        EXPECT_EQ(r.status, RunRead::kStopped);
        EXPECT_EQ(r.value, 0.0f);
        EXPECT_GE(ms, 200);
        EXPECT_EQ(e.m_params[kSlotAborted], 1);
        ASSERT_TRUE(runtest::WaitForControlBytes(vi, before + 2));
        const auto sent = ControlBytes(vi, before);
        ASSERT_EQ(runtest::Bytes(sent), (std::vector<int>{ 27, 27 }));
        // The gap as the instrument saw it, for the record (a loaded machine may read the first
        // byte late, so it is not asserted).
        RecordProperty("esc_gap_ms_" + std::to_string(&c - cases), static_cast<int>(sent[1].ms - sent[0].ms));
    }
}

TEST_F(Readers, TimedReadersReportATimeOut)
{
    VirtualInstrument vi;
    Connect(vi);
    CRunEngine e;
    struct Case
    {
        const char* what;
        float t;
        std::function<RunRead(CRunEngine&, plat::DrawContext&, float)> read;
    };
    const Case cases[] = {
        { "32 bits, t = 0",
          0,
          [](CRunEngine& r, plat::DrawContext& dc, float t) { return r.ReadDwordTimeout(dc, t); } },
        { "16 bits, t = 100",
          100,
          [](CRunEngine& r, plat::DrawContext& dc, float t) { return r.ReadWordTimeout(dc, t); } },
        { "24 bits, t = 50",
          50,
          [](CRunEngine& r, plat::DrawContext& dc, float t) { return r.ReadWord24Timeout(dc, t); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int64_t start = plat::MonotonicMs();
        const RunRead r = c.read(e, m_dc, c.t);
        const std::int64_t ms = plat::MonotonicMs() - start;
        EXPECT_EQ(r.status, RunRead::kTimedOut);
        EXPECT_EQ(r.value, 0.0f);
        EXPECT_GT(ms, c.t + 200);
        EXPECT_LT(ms, c.t + 1500); // generous: a loaded machine
    }
    EXPECT_EQ(e.m_params[kSlotAborted], 0);
    EXPECT_TRUE(vi.Events("control").empty());
}

// The reply limit of the untimed readers: what the instrument was told plus the margin, and no
// less than the margin for a value that is no time at all.
TEST(ReplyLimit, WhatTheInstrumentWasToldPlusTheMargin)
{
    struct Case
    {
        const char* what;
        double seconds;
        std::int64_t ms;
    };
    const Case cases[] = {
        { "a point every 10 ms", 0.01, 3010 },
        { "part of a millisecond rounds up", 0.0101, 3011 },
        { "a 15 s sweep sent after the run", 15.0, 18000 },
        { "nothing to wait for", 0.0, 3000 },
        { "a negative interval", -5.0, 3000 },
        { "not a number", std::nan(""), 3000 },
        { "beyond any run", 1e30, 2000003000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CRunEngine::ReplyLimitMs(c.seconds), c.ms);
    }
    CRunEngine e;
    EXPECT_EQ(e.ReplyLimit(), 103000); // until a run sets it: the default expected duration
    e.ExpectReplyWithin(0.5);
    EXPECT_EQ(e.ReplyLimit(), 3500);
}

// An instrument that falls silent ends an untimed read once the reply limit has passed: the run
// fails as a lost link and the instrument, still connected, is told to stop.
TEST_F(Readers, SilenceBeyondTheReplyLimitLosesTheLink)
{
    VirtualInstrument vi;
    Connect(vi);
    CRunEngine e;
    e.ExpectReplyWithin(0.25);
    const std::int64_t start = plat::MonotonicMs();
    const RunRead r = e.ReadDwordAbortable(m_dc);
    const std::int64_t ms = plat::MonotonicMs() - start;
    EXPECT_EQ(r.status, RunRead::kLinkFailed);
    EXPECT_EQ(r.value, 0.0f);
    EXPECT_GE(ms, 3250);
    EXPECT_LT(ms, 6000); // generous: a loaded machine
    EXPECT_EQ(e.m_bLinkFailed, 1);
    EXPECT_EQ(e.m_params[kSlotAborted], 1);
    EXPECT_EQ(e.m_params[kSlotLinkOk], 0);
    ASSERT_TRUE(runtest::WaitForControlBytes(vi, 2));
    EXPECT_EQ(runtest::Bytes(ControlBytes(vi)), (std::vector<int>{ 27, 27 }));
    // Later commands of the run are held back instead of each waiting out its retries.
    const std::int64_t before = plat::MonotonicMs();
    e.SendCommand(39);
    EXPECT_LT(plat::MonotonicMs() - before, 100);
    EXPECT_EQ(e.m_params[kSlotLinkOk], 0);
}

// A link that hangs up ends every read at once, whatever its limit: the untimed readers long
// before the reply limit, the timed ones long before their own.
TEST_F(Readers, HangUpEndsEveryReadAtOnce)
{
    struct Case
    {
        const char* what;
        bool afterAWord; // the two bytes that came are read first
        std::function<RunRead(CRunEngine&, plat::DrawContext&)> read;
    };
    const Case cases[] = {
        { "32 bits after two of their bytes",
          false,
          [](CRunEngine& r, plat::DrawContext& dc) { return r.ReadDwordAbortable(dc); } },
        { "16 bits", true, [](CRunEngine& r, plat::DrawContext& dc) { return r.ReadWordAbortable(dc); } },
        { "timed 32 bits with a minute to go",
          false,
          [](CRunEngine& r, plat::DrawContext& dc) { return r.ReadDwordTimeout(dc, 60000); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The instrument cuts every reply to its first half: two bytes of a reading come, then
        // the instrument dies.
        VirtualInstrument vi({ "--partial" });
        Connect(vi);
        CRunEngine e;
        e.m_params[kSlotReadChannel] = 2;
        e.m_params[kSlotReadSamples] = 10;
        e.SendCommand(7);
        ASSERT_EQ(e.m_params[kSlotLinkOk], 1);
        if (c.afterAWord) {
            ASSERT_TRUE(e.ReadWordAbortable(m_dc).Ok());
        }
        std::int64_t killedMs = 0;
        plat::ScheduleAction(300, [&] {
            vi.Stop(SIGKILL);
            killedMs = plat::MonotonicMs();
        });
        const RunRead r = c.read(e, m_dc);
        const std::int64_t ms = plat::MonotonicMs() - killedMs;
        plat::ClearScheduledActions();
        EXPECT_EQ(r.status, RunRead::kLinkFailed);
        EXPECT_GT(killedMs, 0);
        EXPECT_LT(ms, 1000);
        EXPECT_EQ(e.m_bLinkFailed, 1);
        EXPECT_EQ(e.m_params[kSlotAborted], 1);
        g_hComPort.Close();
    }
}

TEST(RunStatus, RemainingTimeLine)
{
    struct Case
    {
        const char* what;
        int technique;
        int cpPriority;
        bool shown;
    };
    const Case cases[] = {
        { "cyclic voltammetry", 0, 0, true },
        { "impedance", 14, 0, true },
        { "bulk electrolysis", 12, 0, false },
        { "probe scan curve", 25, 0, false },
        { "galvanostatic intermittent titration", 45, 0, false },
        { "chronopotentiometry", 15, 0, false },
        { "chronopotentiometry with priority", 15, 1, true },
        { "potentiostatic intermittent titration", 46, 0, true },
        { "beyond the techniques", 47, 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plat::RecordingDC dc(640, 480);
        CRunEngine e;
        e.m_iTechnique = c.technique;
        e.m_iCpPriority = c.cpPriority;
        e.m_params[kSlotTopTextY] = 9700;
        e.m_dwStartTick = plat::TickCount() - 1000;
        e.m_bStartTickTaken = 1;
        e.UpdateRunStatus(dc);
        EXPECT_EQ(e.StatusText(RunStatusField::Top), c.shown ? "99.0s remaining     " : "");
        if (c.shown) {
            EXPECT_NE(dc.Text().find("text 7500,9700 '99.0s remaining     '"), std::string::npos);
        }
    }
}

TEST(RunStatus, LateRunAndReferenceCheck)
{
    plat::RecordingDC dc(640, 480);
    CRunEngine e;
    std::vector<std::string> sunk;
    e.m_statusSink = [&](RunStatusField, const std::string& text) { sunk.push_back(text); };
    // Before the method takes the start tick (its set-up reads replies too) the expected
    // duration shows whole, however long ago the clock started.
    e.m_dwStartTick = 0;
    e.UpdateRunStatus(dc);
    ASSERT_EQ(sunk, (std::vector<std::string>{ "100.0s remaining     " }));
    sunk.clear();
    e.m_fShownRemaining = 1e6f;
    // The run takes longer than estimated: the time goes on below zero, with its minus sign.
    e.m_dwStartTick = plat::TickCount() - 105000;
    e.m_bStartTickTaken = 1;
    e.UpdateRunStatus(dc);
    e.m_dwStartTick -= 1000;
    e.UpdateRunStatus(dc);
    ASSERT_EQ(sunk.size(), 2u);
    EXPECT_TRUE(std::regex_match(sunk[0], std::regex(R"(-5\.\ds remaining     )"))) << sunk[0];
    EXPECT_TRUE(std::regex_match(sunk[1], std::regex(R"(-6\.\ds remaining     )"))) << sunk[1];

    e.m_bRefMeasuring = 1;
    e.UpdateRunStatus(dc);
    EXPECT_EQ(e.StatusText(RunStatusField::Checking).rfind("Wait for checking... -6.", 0), 0u)
        << e.StatusText(RunStatusField::Checking);
    e.m_bRefSinglePoint = 1;
    e.UpdateRunStatus(dc);
    EXPECT_EQ(e.StatusText(RunStatusField::Checking), "Wait for checking...    ");
}

TEST(RunStatus, LinesTakeTheWholeWindowAndTheStatusFont)
{
    // The plot left its own viewport and the axis font selected: a status line and the blanks
    // that wipe it still land on the same cells, in the status font, and the plot's state is
    // back afterwards.
    plat::RecordingDC dc(640, 480);
    CRunEngine e;
    e.m_iClientWidth = 640;
    e.m_iClientHeight = 480;
    e.m_font.faceName = "Arial Narrow";
    e.m_font.height = -275;
    e.m_params[kSlotStatusY1] = 500;
    dc.SetMapMode(plat::MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(100, 400);
    dc.SetViewportExt(300, -300);
    plat::FontDesc axis;
    axis.faceName = "Times New Roman";
    axis.height = -525;
    dc.SetFont(axis);
    e.ShowStatus(dc, RunStatusField::Line1, "Quiet Time = 1.6s         ");
    e.ShowStatus(dc, RunStatusField::Line1, std::string(59, ' '));
    std::vector<std::string> texts;
    std::string font;
    for (const std::string& line : dc.Log()) {
        if (line.rfind("font ", 0) == 0)
            font = line.substr(0, line.find(" h="));
        if (line.rfind("text ", 0) == 0) {
            texts.push_back(line.substr(line.find(" @ ")));
            EXPECT_EQ(font, "font 'Arial Narrow'");
        }
    }
    // Logical (100, 500) of the whole 640 x 480 window.
    EXPECT_EQ(texts, (std::vector<std::string>{ " @ 6,456", " @ 6,456" }));
    EXPECT_EQ(dc.GetViewportOrg().x, 100);
    EXPECT_EQ(dc.GetFont().faceName, "Times New Roman");
}
