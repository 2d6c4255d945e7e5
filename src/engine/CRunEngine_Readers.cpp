// The run's status lines and the readers that wait for reply bytes while keeping the window
// alive: each poll refreshes the status, drains the message queue and honours Stop.
#include "datafile/techniqueids.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

namespace {

// Techniques 0..46 whose run shows no remaining time: bulk electrolysis, hydrodynamic
// modulation, potentiometric stripping, the scanning-probe techniques, impedance - potential,
// the microbalance, the square-wave generator, chronopotentiometry with sonic, the sampling
// scheme, galvanostatic charge-discharge and intermittent titration. Chronopotentiometry (15)
// shows it only with its priority option.
bool ShowsRemainingTime(int technique, int cpPriority)
{
    switch (technique) {
    case tech::BE:
    case tech::HMV:
    case tech::PSA:
    case tech::SECM:
    case tech::PAC:
    case tech::PSC:
    case tech::IMPE:
    case tech::QCM:
    case tech::SPC:
    case tech::SWG:
    case tech::SONIC:
    case tech::SMPL:
    case tech::SISECM:
    case tech::GCD:
    case tech::GITT:
        return false;
    case tech::CP:
        return cpPriority != 0;
    default:
        return technique >= 0 && technique < tech::Count;
    }
}

// The timed readers allow trunc(t + 200) ms from entry for every byte.
long long TimedLimitMs(float t)
{
    const double limit = std::trunc(static_cast<double>(t) + 200.0);
    if (!(limit > 0.0))
        return 0;
    return limit < 1e12 ? static_cast<long long>(limit) : 1000000000000LL;
}

} // namespace

void CRunEngine::ShowStatus(plat::DrawContext& dc, RunStatusField field, const std::string& text)
{
    int x = 100;
    int y = m_params[kSlotStatusY1];
    switch (field) {
    case RunStatusField::Top:
        x = 7500;
        y = m_params[kSlotTopTextY];
        break;
    case RunStatusField::Line1:
        break;
    case RunStatusField::Line2:
        y = m_params[kSlotStatusY2];
        break;
    case RunStatusField::Line1Right:
        x = 8000;
        break;
    case RunStatusField::Line2Channel2:
        x = 5100;
        y = m_params[kSlotStatusY2];
        break;
    case RunStatusField::Checking:
        y += 100;
        break;
    case RunStatusField::Line1Channel2:
        x = 5100;
        break;
    case RunStatusField::Line1At8500:
        x = 8500;
        break;
    case RunStatusField::Line1At9000:
        x = 9000;
        break;
    case RunStatusField::Line1At9300:
        x = 9300;
        break;
    }
    DrawStatusText(dc, x, y, text);
    m_strStatusText[static_cast<int>(field)] = text;
    if (m_statusSink)
        m_statusSink(field, text);
}

void CRunEngine::ShowNotice(plat::DrawContext& dc,
                            RunStatusField field,
                            const std::string& text,
                            const std::string& kind)
{
    ShowStatus(dc, field, text);
    const auto known = std::find_if(
        m_runNotices.begin(), m_runNotices.end(), [&](const RunNotice& n) { return n.text == kind; });
    if (known == m_runNotices.end()) {
        m_runNotices.push_back({ kind, 1 });
        m_noticeLastPoint.push_back(m_iPointCount);
        return;
    }
    // Two readings of one point that overflow count as one point.
    int& last = m_noticeLastPoint[static_cast<std::size_t>(known - m_runNotices.begin())];
    if (last != m_iPointCount) {
        ++known->points;
        last = m_iPointCount;
    }
}

void CRunEngine::DrawStatusText(plat::DrawContext& dc, int x, int y, const std::string& text)
{
    // Opaque on the plot's background, so that blanks wipe a longer text drawn before. A line
    // and the blanks that wipe it lie on the same cells: the whole window's canvas and the
    // status font, whatever the plot's drawing left selected.
    const int saved = dc.SaveDC();
    dc.SetMapMode(plat::MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(0, m_iClientHeight);
    dc.SetViewportExt(m_iClientWidth, -m_iClientHeight);
    if (m_font.height != 0)
        dc.SetFont(m_font);
    dc.SetBkMode(plat::OPAQUE);
    dc.SetBkColor(m_graph.m_crBack);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    dc.TextOut(x, y, text);
    (void)dc.RestoreDC(saved);
    plat::RecordStatusText(text);
}

const std::string& CRunEngine::StatusText(RunStatusField field) const
{
    return m_strStatusText[static_cast<int>(field)];
}

void CRunEngine::UpdateRunStatus(plat::DrawContext& dc)
{
    dc.SetViewportOrg(0, m_iClientHeight);
    dc.SetViewportExt(m_iClientWidth, -m_iClientHeight);

    if (ShowsRemainingTime(m_iTechnique, m_iCpPriority)) {
        m_dwNowTick = plat::TickCount();
        // Until the method takes the run's start tick (its set-up's replies come first) no time
        // has gone from the expected duration; a run that takes longer than expected goes on
        // counting below zero, so the overrun shows with a minus sign.
        const float elapsed =
            m_bStartTickTaken ? static_cast<float>(m_dwNowTick - m_dwStartTick) / 1000.0f : 0.0f;
        const float remaining = m_fExpectedDuration - elapsed;
        // Redrawn only when the time has gone down by 0.1 s since the value shown last.
        if (m_fShownRemaining - 0.1f >= remaining) {
            m_fShownRemaining = remaining;
            ShowStatus(dc, RunStatusField::Top, plat::Format("%.1fs remaining     ", remaining));
        }
        if (m_bReferenceCheck && m_bRefMeasuring && !m_bRefSinglePoint)
            ShowStatus(dc,
                       RunStatusField::Checking,
                       plat::Format("Wait for checking... %.1fs remaining.   ", m_fShownRemaining));
        if (m_bRefSinglePoint && m_bRefMeasuring)
            ShowStatus(dc, RunStatusField::Checking, "Wait for checking...    ");
    }

    // A double-click in the view switches the presentation of the running display.
    if (g_bPlotToggleRequest) {
        if (m_iTechnique == tech::BE && m_iPointCount > 2)
            ToggleElectrolysisPlot(dc);
        else if (m_iTechnique == tech::IMP && m_iPlotToggle)
            ToggleImpedancePlot(dc);
    }
    // The view was painted: image runs redraw their image, every other run its curves.
    if (g_iReplotRequest) {
        if (m_iTechnique == tech::SECM) {
            if (m_bDualChannel)
                RedrawSecmImageDual(dc);
            else
                RedrawSecmImage(dc);
        } else if (m_iTechnique == tech::SPC) {
            RedrawSecmImage(dc);
        } else {
            Replot(dc);
        }
    }
}

std::int64_t CRunEngine::ReplyLimitMs(double seconds)
{
    // About 24 days at most: beyond any run, and far from overflowing the clock arithmetic.
    constexpr double kLongestMs = 2.0e9;
    const double ms = seconds > 0.0 ? std::min(std::ceil(seconds * 1000.0), kLongestMs) : 0.0;
    return static_cast<std::int64_t>(ms) + kReplyMarginMs;
}

void CRunEngine::ExpectReplyWithin(double seconds)
{
    m_iReplyLimitMs = ReplyLimitMs(seconds);
}

RunRead CRunEngine::FailLink(std::int64_t silentMs)
{
    m_bLinkFailed = 1;
    m_bCommandsHeld = 1;
    m_params[kSlotLinkOk] = 0;
    if (silentMs >= 0) {
        DebugTrace("t=%.1fms  \n", static_cast<double>(silentMs));
        // The instrument may only be stuck: it is told to end its run, as on Stop.
        if (!m_link.IsGone())
            StopInstrument(100);
    }
    m_params[kSlotAborted] = 1;
    return { 0.0f, RunRead::kLinkFailed };
}

int CRunEngine::PollByte(plat::DrawContext& dc, bool refreshStatus)
{
    if (refreshStatus)
        UpdateRunStatus(dc);
    PumpMessages();
    if (g_iStopRun) {
        StopInstrument(100);
        return -2;
    }
    return m_link.ReadByteNoWait();
}

RunRead CRunEngine::ReadBytesPolled(plat::DrawContext& dc, int bytes, long long timeoutMs, bool refreshStatus)
{
    const std::uint32_t start = plat::TickCount();
    std::int64_t lastByteMs = plat::MonotonicMs();
    // The value is summed byte by byte in single precision, the lowest byte first: up to 32 bits
    // that rounds only once, but the top byte of a 40- or 48-bit sum is added to a low part that
    // was already rounded (the link's own multi-byte reads round the whole value once).
    float value = 0.0f;
    float weight = 1.0f;
    for (int k = 0; k < bytes; ++k) {
        for (;;) {
            const int byte = PollByte(dc, refreshStatus);
            if (byte == -2)
                return { 0.0f, RunRead::kStopped };
            if (byte >= 0) {
                value += static_cast<float>(byte) * weight;
                weight *= 256.0f;
                lastByteMs = plat::MonotonicMs();
                break;
            }
            // Nothing queued: a link that hung up sends nothing more.
            if (m_link.IsGone())
                return FailLink(-1);
            if (timeoutMs < 0) {
                const std::int64_t silent = plat::MonotonicMs() - lastByteMs;
                if (silent > m_iReplyLimitMs)
                    return FailLink(silent);
                plat::SleepMs(1);
                continue;
            }
            const std::uint32_t elapsed = plat::TickCount() - start;
            if (elapsed > timeoutMs) {
                DebugTrace("t=%.1fms  \n", static_cast<double>(elapsed));
                return { 0.0f, RunRead::kTimedOut };
            }
        }
    }
    return { value, RunRead::kOk };
}

void CRunEngine::TakeRunStartTick()
{
    m_dwStartTick = plat::TickCount();
    m_bStartTickTaken = 1;
}

RunRead CRunEngine::ReadFromLink(plat::DrawContext& dc, int bytes)
{
    return ReadBytesPolled(dc, bytes, -1, false);
}

RunRead CRunEngine::ReadByteAbortable(plat::DrawContext& dc)
{
    return ReadBytesPolled(dc, 1, -1);
}

RunRead CRunEngine::ReadWordAbortable(plat::DrawContext& dc)
{
    const RunRead low = ReadBytesPolled(dc, 1, -1);
    if (!low.Ok())
        return low;
    // The second byte follows the first at once and is taken without a poll; only an
    // instrument that stops inside the value makes the reader wait for it as for the first.
    int high = m_link.ReadByteNoWait();
    if (high < 0) {
        const RunRead rest = ReadBytesPolled(dc, 1, -1);
        if (!rest.Ok())
            return rest;
        high = static_cast<int>(rest.value);
    }
    return { low.value + 256.0f * static_cast<float>(high), RunRead::kOk };
}
RunRead CRunEngine::ReadWordTimeout(plat::DrawContext& dc, float t)
{
    return ReadBytesPolled(dc, 2, TimedLimitMs(t));
}

RunRead CRunEngine::ReadWord24Abortable(plat::DrawContext& dc)
{
    RunRead r = ReadBytesPolled(dc, 3, -1);
    if (!r.Ok())
        return r;
    // Once more after the value: a Stop that came with the last byte discards it.
    UpdateRunStatus(dc);
    PumpMessages();
    if (g_iStopRun) {
        StopInstrument(100);
        return { 0.0f, RunRead::kStopped };
    }
    return r;
}

RunRead CRunEngine::ReadWord24Timeout(plat::DrawContext& dc, float t)
{
    return ReadBytesPolled(dc, 3, TimedLimitMs(t));
}

RunRead CRunEngine::ReadDwordAbortable(plat::DrawContext& dc)
{
    return ReadBytesPolled(dc, 4, -1);
}

RunRead CRunEngine::ReadDwordTimeout(plat::DrawContext& dc, float t)
{
    return ReadBytesPolled(dc, 4, TimedLimitMs(t));
}

RunRead CRunEngine::ReadWord40Abortable(plat::DrawContext& dc)
{
    return ReadBytesPolled(dc, 5, -1);
}

RunRead CRunEngine::ReadWord48Abortable(plat::DrawContext& dc)
{
    return ReadBytesPolled(dc, 6, -1);
}
