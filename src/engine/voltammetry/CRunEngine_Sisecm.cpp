// The surface-interrogation run: two phases on the probe set-up's two working electrodes, each a
// sweep (start command 13) or a potential step (16) with its own parameters, and between them a
// wait by one of three rules (a delay, a click on Run, the open-circuit potential reaching a
// level). The two curves come back one after the other.
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/fullscale.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "engine/voltammetry/steptiming.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace {

constexpr int kSlotSweepLength = 267;
constexpr int kSlotFullLength = 268;
constexpr int kSlotStepsPerMv = 270;
constexpr int kSlotPhaseWord = 297;
// The phase kind that steps; any other sweeps.
constexpr int kStepPhase = 1;
// The rules that start the second phase.
enum StartRule { kAfterDelay = 0, kOnRun = 1, kAtOpenCircuitLevel = 2 };
// Samples of one open-circuit reading, and the channel word of the readings of each phase.
constexpr int kOcpSamples = 50000;
constexpr int kOcpChannel = 2;
constexpr int kMaxSamples = 16711425;
constexpr int kMaxStepSamples = 16777216;

// The parameters of one phase, from the members that carry them.
struct Phase
{
    int index = 0; ///< 0 or 1
    float initE = 0;
    float finalE = 0;
    float scanRate = 0;
    float stepInterval = 0;
    float sweepInterval = 0;
    float pulseWidth = 0;
    float segments = 0;
    float sensitivity = 0;
    float quietTime = 0;
    int kind = 0;
};

Phase PhaseOf(const CRunEngine& e, int index)
{
    Phase p;
    p.index = index;
    p.initE = e.m_fSegInitE[index];
    p.finalE = e.m_fSegFinalE[index];
    p.scanRate = e.m_fSegScanRate[index];
    p.stepInterval = e.m_fStepTime[index];
    p.sweepInterval = index == 0 ? e.m_fTimeInterval : e.m_fSampleWidth;
    p.pulseWidth = index == 0 ? e.m_fPulseWidth : e.m_fPulseWidth2;
    p.segments = index == 0 ? e.m_fSegments : e.m_fImpCycles[7];
    p.sensitivity = index == 0 ? e.m_fSensitivity : e.m_fSensitivity2;
    p.quietTime = index == 0 ? e.m_fQuietTime : e.m_fRunTime;
    p.kind = index == 0 ? e.m_iSecmMode : e.m_iSisecmStepMode;
    // The sweep's interval in whole millivolts, an exact half rounded down.
    p.sweepInterval = static_cast<float>(std::trunc(p.sweepInterval / 0.001 + 0.49) * 0.001);
    return p;
}

// A single reading's sum as the potential, by the channel-1 constants.
float OcpFromSum(const CRunEngine& e, float sum)
{
    return -e.ReadingToVolts(sum, static_cast<float>(kOcpSamples), 1) / e.m_fAdcGain1;
}

// The run of the two phases: the phase running, the interval and the readings of its points, and
// the steps from the electrode of a phase to the wait after it.
class SisecmRun
{
public:
    SisecmRun(CRunEngine& engine, plat::DrawContext& dc);

    /// Scan rates above 0.5 V/s need the fast port: false (with the message) without it.
    bool PortFastEnough() const;
    /// Each phase's window fits the wide DAC range: false (run error 3) for the first that does
    /// not. Both are checked before anything is sent, so that a second phase that cannot run
    /// refuses the run instead of ending it after the first.
    bool WindowsFit() const;
    /// The phase's parameters, its electrode, its window and the DAC range.
    void SetUpPhase(int index);
    /// The sweep or the steps of the phase: interval, points, read mode; the plot's axes.
    void PlanPhase();
    /// A drop knock, the trigger before the run, the electrode's switch lines, the quiet time;
    /// false when Stop ended the quiet time.
    bool PrepareElectrode();
    /// The start command; false when the link no longer answers.
    bool Start();
    /// The points of the phase; false when the run ends.
    bool ReadPoints();
    /// The phase's end, and after the first phase the wait by the start rule; false when the run
    /// ends (always after the second phase).
    bool EndPhase();
    /// The two curves one after the other; the run's Segments put back.
    int End();

private:
    void PlanSweep();
    void PlanSteps();
    bool Wait(float seconds, RunStatusField field, const std::function<std::string(double)>& status);
    bool WaitForLevel();
    bool WaitOnRun();
    float Current(float reading);
    void Keep(int b, float x, float y);
    bool ReadSweep();
    bool ReadSteps();

    CRunEngine& m_e;
    plat::DrawContext& m_dc;
    const int m_rule;
    const float m_savedSegments;
    const int m_half;
    Phase m_phase;
    bool m_first = true;
    bool m_stepping = false;
    int m_phaseRunning = 0;       ///< the phase whose points lie in the lower half
    bool m_secondStarted = false; ///< the second phase's start command went out
    float m_firstInterval = 0;    ///< the first phase's working interval
    double m_si = 0;
    int m_replies = 1;
    int m_bytes = 2;
    float m_samples = 0;
};

SisecmRun::SisecmRun(CRunEngine& engine, plat::DrawContext& dc)
    : m_e(engine)
    , m_dc(dc)
    , m_rule(engine.m_iPositioner2)
    , m_savedSegments(engine.m_fSegments)
    , m_half(engine.BufferCapacity() / 2)
{
    if (g_iTriggerMode == 1 && engine.m_bExternalTrigger)
        engine.m_params[kSlotTriggerWord] = 2;
}

bool SisecmRun::PortFastEnough() const
{
    if ((m_e.m_fSegScanRate[0] > 0.5f || m_e.m_fSegScanRate[1] > 0.5f) && g_iBaud == 0) {
        plat::ShowMessage("Fast Com Port Speed is required for scan rate > 0.5V/s.",
                          "Error",
                          plat::MsgButtons::Ok,
                          plat::MsgIcon::Error);
        return false;
    }
    return true;
}

bool SisecmRun::WindowsFit() const
{
    for (int index = 0; index < 2; ++index) {
        if (std::fabs(m_e.m_fSegFinalE[index] - m_e.m_fSegInitE[index]) > 2 * m_e.m_fWideRangeLimit) {
            m_e.ShowRunError(engine::kRunErrHighLowTooWide);
            return false;
        }
    }
    return true;
}

int SisecmRun::End()
{
    // In the second phase the first phase's points come back to the lower half and the second's
    // follow them; ended in the first phase (or the wait after it), the first phase's points are
    // the run's.
    CRunEngine& e = m_e;
    e.m_fSegments = m_savedSegments;
    if (m_phaseRunning == 1) {
        // A second phase that ended before its start (Stop in its quiet time) measured nothing;
        // the count still holds the first phase's points, and the data keep the first phase's
        // interval, which a file reads the first phase's potentials by.
        if (!m_secondStarted) {
            e.m_iPointCount = 0;
            e.m_fSampleInterval = m_firstInterval;
        }
        std::swap(e.m_iPointCount, e.m_iPointCount2);
        std::swap_ranges(e.m_pX, e.m_pX + m_half, e.m_pX + m_half);
        std::swap_ranges(e.m_pY, e.m_pY + m_half, e.m_pY + m_half);
        const int p = e.m_iPointCount;
        for (int k = 0; k < e.m_iPointCount2 && p + k < m_half; ++k) {
            e.m_pX[p + k] = e.m_pX[m_half + k];
            e.m_pY[p + k] = e.m_pY[m_half + k];
        }
    } else {
        e.m_iPointCount2 = 0;
    }
    return 1;
}

bool SisecmRun::Wait(float seconds, RunStatusField field, const std::function<std::string(double)>& status)
{
    // A wait of a phase or between phases: Run ends it early, Stop ends the run (false).
    CRunEngine& e = m_e;
    const std::uint32_t start = plat::TickCount();
    std::uint32_t last = start;
    while (static_cast<double>(plat::TickCount() - start) < seconds * 1000.0) {
        plat::SleepMs(1);
        const std::uint32_t now = plat::TickCount();
        if (now == last)
            continue;
        // A tick past the end ends the wait without a line: the time left shown never falls
        // below zero.
        if (static_cast<double>(now - start) >= seconds * 1000.0)
            break;
        last = now;
        e.ShowStatus(m_dc, field, status((now - start) / 1000.0));
        e.PumpMessages();
        if (g_iSkipWait) {
            g_iSkipWait = 0;
            break;
        }
        if (g_iStopRun) {
            e.m_params[kSlotAborted] = 1;
            return false;
        }
    }
    return true;
}

bool SisecmRun::WaitForLevel()
{
    // Start rule 2: the open-circuit potential read until it reaches the level from the side it
    // started on; Run ends the wait early. False when the run ends in it.
    CRunEngine& e = m_e;
    // One reading of the potential: command 7, its sum within the samples' time.
    e.m_params[kSlotReadSamples] = kOcpSamples;
    e.m_params[kSlotReadChannel] = kOcpChannel;
    e.ExpectReplyWithin(kOcpSamples * static_cast<double>(e.m_fConversionTime));
    const auto read = [&](float& v) {
        e.SendCommand(frame::ReadSum);
        const RunRead sum = e.ReadDwordAbortable(m_dc);
        if (!sum.Ok())
            return false;
        v = OcpFromSum(e, sum.value);
        return true;
    };
    float e0 = 0;
    if (!read(e0))
        return false;
    const std::uint32_t start = plat::TickCount();
    e.SetSwitch93(0);
    const float level = e.m_fTotalPoints;
    for (;;) {
        float v = 0;
        if (!read(v))
            return false;
        if ((level < e0 && v <= level) || (level > e0 && v >= level))
            break;
        plat::SleepMs(1);
        e.ShowStatus(m_dc,
                     RunStatusField::Line2,
                     plat::Format("Start when OCP reaches %.3fV.  Time elapsed = %.1fs,  OCP Reading = %.3fV        ",
                                  static_cast<double>(level),
                                  (plat::TickCount() - start) / 1000.0,
                                  static_cast<double>(v)));
        e.PumpMessages();
        if (g_iSkipWait) {
            g_iSkipWait = 0;
            break;
        }
        if (g_iStopRun) {
            e.m_params[kSlotAborted] = 1;
            return false;
        }
    }
    e.SetSwitch94(0);
    return true;
}

void SisecmRun::SetUpPhase(int index)
{
    CRunEngine& e = m_e;
    m_phase = PhaseOf(e, index);
    m_first = index == 0;
    m_phaseRunning = index;
    e.m_fInitE = m_phase.initE;
    e.m_fFinalE = m_phase.finalE;
    e.m_fScanRate = m_phase.scanRate;
    e.m_fSegments2 = m_phase.segments;
    e.m_fCurrentScale = m_phase.sensitivity;

    // The electrode of the phase.
    e.m_params[kSlotKeepCellOn] = (m_first && m_rule == kAtOpenCircuitLevel) || e.m_bKeepCellOn ? 1 : 0;
    e.m_params[kSlotPhaseWord] = m_first ? 99 : 0;
    e.m_params[kSlotReadChannel] = m_first ? 3 : 1;
    e.SendCommand(frame::SelectReading);
    e.SetChannelSwitch86(m_first ? 1 : 0);

    // The window and the DAC range it needs; the fine DAC takes what it reaches of it, the low
    // side winning when the window passes both.
    e.m_fHighE = std::max(e.m_fInitE, e.m_fFinalE);
    e.m_fLowE = std::min(e.m_fInitE, e.m_fFinalE);
    e.m_fInitPN = e.m_fFinalE < e.m_fInitE ? 0.0f : 1.0f;
    e.m_fDacStep = e.m_fHighE - e.m_fLowE > e.m_fWideRangeLimit ? 2e-4f : 1e-4f;
    e.m_fDacLimit = e.m_fDacStep * 32767;
    const float limit = e.m_fDacLimit;
    e.m_fFineE = e.m_fInitE;
    e.m_fOffsetE = 0;
    if (e.m_fHighE > limit) {
        e.m_fOffsetE = e.m_fHighE - limit;
        e.m_fFineE = e.m_fInitE - e.m_fOffsetE;
    }
    if (e.m_fLowE < -limit) {
        e.m_fFineE = e.m_fInitE - e.m_fLowE - limit;
        e.m_fOffsetE = e.m_fLowE + limit;
    }
    e.SetDacRange(e.m_fDacStep <= 0.0001001f ? 1 : 0);
    e.SetPotentials(e.m_fFineE, e.m_fOffsetE);
    e.m_params[kSlotInitPolarity] = static_cast<int>(std::trunc(e.m_fInitPN));
    m_stepping = m_phase.kind == kStepPhase;
}

void SisecmRun::PlanSweep()
{
    // Sweep: the interval in whole millivolts up to 20 mV, coarser when the segments do not fit
    // half the buffers; then fewer segments.
    CRunEngine& e = m_e;
    m_si = m_phase.sweepInterval;
    const double span = static_cast<double>(e.m_fHighE) - e.m_fLowE;
    const double total = span * m_phase.segments;
    if (total / m_si > m_half) {
        const double s = std::min(std::trunc(total / (m_half / 1000.0)) / 1000 + 0.001, 0.02);
        m_si = std::max(m_si, s);
    }
    e.m_fSampleInterval = static_cast<float>(m_si);
    e.SetSamplingTimer(e.m_fDacStep / e.m_fScanRate);
    e.m_params[kSlotSweepLength] = static_cast<int>(std::trunc(span / 0.001 + 0.001));
    e.m_params[kSlotFullLength] = e.m_params[kSlotSweepLength];
    const bool fineStep = e.m_fDacStep < 0.000101;
    e.m_params[kSlotStepsPerMv] = fineStep ? 10 : 5;
    const double v = e.m_fScanRate;
    if (v < e.m_fTransferFactor && e.m_fScanRate > 0.2001f) {
        // Codes, the instrument's average a millivolt.
        e.m_params[kSlotReadMode] = 2;
        e.m_params[kSlotAverageExponent] = v <= 0.78125 ? 6 : v <= 1.5625 ? 5 : v <= 3.125 ? 4 : v <= 6.25 ? 3 : 2;
    } else {
        // Conversions in the time of one millivolt, held as single precision like the member
        // it ends in: 0.1 V/s gives 5000, not 4999.9999.
        float n = static_cast<float>(0.001 / v / e.m_fConversionTime);
        e.m_params[kSlotReadMode] = n < 65536 ? 4 : 5;
        n = std::min(n, static_cast<float>(kMaxSamples));
        const std::int64_t k = static_cast<std::int64_t>(std::trunc(n / 10));
        e.m_params[kSlotAverageExponent] = static_cast<int>(k >> 16);
        e.m_params[kSlotAverageSamples] = static_cast<int>(k & 0xFFFF);
        e.m_fSamplesPerPoint = static_cast<float>(fineStep ? 10 * k : 5 * k);
        m_samples = e.m_fSamplesPerPoint;
        m_bytes = e.m_params[kSlotReadMode];
    }
    const double perSegment = span / m_si;
    const double fit = std::min(std::trunc(m_half / perSegment), static_cast<double>(m_phase.segments));
    e.m_params[kSlotPoints] = static_cast<int>(std::trunc(perSegment * fit + 0.001));
    e.m_fSegments = m_phase.segments;
    m_replies = std::max(1, static_cast<int>(std::trunc(m_si / 0.001 + 0.001)));

    // The plot: x from Init E towards Final E.
    e.m_fYFullScale1 = e.m_fCurrentScale / 10;
    e.m_graph.m_bXReverse = e.IsXAxisReversed();
    e.m_graph.m_iDspData = 0;
    e.m_graph.m_fXMin = e.m_fLowE;
    e.m_graph.m_fXMax = e.m_fHighE;
}

void SisecmRun::PlanSteps()
{
    // Steps: at least 0.5 ms and five points a step, within the step counter and the data
    // length, on the timer's grid; the step in whole intervals.
    CRunEngine& e = m_e;
    double pw = m_phase.pulseWidth;
    m_si = std::max(0.0005, static_cast<double>(m_phase.stepInterval));
    if (pw / m_si < 5)
        m_si = pw / 5;
    e.m_iDataLength = e.BoundToBuffers(g_nSystemDataLength, 1);
    double w = 0.0005;
    if (pw / m_si > 65500)
        w = engine::RoundUpNice(static_cast<float>(pw / 65500));
    m_si = std::max(m_si, w);
    if (pw * m_phase.segments / m_si > e.m_iDataLength) {
        w = engine::RoundUpNice(static_cast<float>(pw * m_phase.segments / e.m_iDataLength));
        m_si = std::max(m_si, w);
    }
    m_si = static_cast<float>(engine::OnTimerGrid(m_si, false));
    e.m_fSampleInterval = static_cast<float>(m_si);
    const int perStep = static_cast<int>(std::trunc(pw / m_si + 0.001));
    pw = perStep * m_si;
    double segments = m_phase.segments;
    if (static_cast<double>(perStep) * segments > e.m_iDataLength / 2 && perStep > 0)
        segments = std::trunc((e.m_iDataLength / 2) / perStep + 1e-5);
    e.m_params[kSlotStepPoints] = perStep;
    e.m_params[kSlotPoints] = static_cast<int>(std::trunc(segments + 0.001)) * perStep;
    e.m_fSegments = m_phase.segments;
    e.SetSamplingTimer(static_cast<float>(m_si));
    const double t = e.m_fTransferTime;
    const double c = e.m_fConversionTime;
    double n = (m_si - 3 * t) / c;
    e.m_params[kSlotAverageExponent] = 0;
    if (n < 255) {
        e.m_params[kSlotReadMode] = 3;
    } else {
        n = (m_si - 4 * t) / c;
        e.m_params[kSlotReadMode] = 4;
        if (n > 65536) {
            n = std::min((m_si - 5 * t) / c, static_cast<double>(kMaxStepSamples));
            e.m_params[kSlotReadMode] = 5;
        }
    }
    const std::int64_t whole = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::trunc(n)));
    e.m_params[kSlotAverageExponent] = static_cast<int>(whole >> 16);
    e.m_params[kSlotAverageSamples] = static_cast<int>(whole & 0xFFFF);
    e.m_fSamplesPerPoint = static_cast<float>(e.m_params[kSlotAverageExponent]) * 65536.0f
        + static_cast<float>(e.m_params[kSlotAverageSamples]);
    m_samples = e.m_fSamplesPerPoint;
    m_bytes = e.m_params[kSlotReadMode];
    // The step words; the pulse width in whole intervals stays the phase's own, and the run's
    // Pulse Width (the first phase's) keeps the value entered.
    e.PrepareStepWords();

    // The plot: time against current.
    e.m_fYFullScale1 = e.m_fCurrentScale / 10;
    e.m_graph.m_bXReverse = 0;
    e.m_graph.m_iDspData = 1;
    e.m_graph.m_fXMin = 0;
    e.m_graph.m_fXMax = static_cast<float>(pw * segments);
}

void SisecmRun::PlanPhase()
{
    CRunEngine& e = m_e;
    m_replies = 1;
    m_bytes = 2;
    m_samples = 0;
    if (m_stepping)
        PlanSteps();
    else
        PlanSweep();
    if (m_first)
        m_firstInterval = e.m_fSampleInterval;
    e.m_graph.SetAxisTitles();
    e.m_graph.CreateGdiObjects(m_dc);
    e.m_graph.DrawBackground(m_dc);
    e.m_graph.m_fYMin = -e.m_fYFullScale1;
    e.m_graph.m_fYMax = e.m_fYFullScale1;
    e.m_graph.DrawXAxis(m_dc);
    e.m_graph.DrawYAxis(m_dc);
}

bool SisecmRun::PrepareElectrode()
{
    // A drop knock; the trigger before the run; the electrode's switch lines; the phase's quiet
    // time.
    CRunEngine& e = m_e;
    e.SendCommand(frame::KnockDrop);
    e.SleepMs(1);
    if (g_iTriggerMode == 0 && e.m_bExternalTrigger)
        e.WaitTriggerBeforeRun(m_dc);
    if (m_first && !m_stepping) {
        e.SetSwitch91(0);
        e.SleepMs(5);
    }
    e.SetSwitch93(1);
    e.SetSwitch92(1);
    e.SleepMs(5);
    if (m_first)
        e.SetSwitch94(1);
    else
        e.SetSwitch91(1);
    return Wait(m_phase.quietTime, RunStatusField::Line1, [](double seconds) {
        return plat::Format("Quiet Time = %.1fs         ", seconds);
    });
}

bool SisecmRun::Start()
{
    CRunEngine& e = m_e;
    if (e.m_params[kSlotLinkOk] == 0) {
        e.m_fSegments = m_savedSegments;
        return false;
    }
    e.SendCommand(m_stepping ? frame::StartChronoamperometry : frame::StartSweep);
    e.m_fSegments = m_savedSegments;
    m_secondStarted = !m_first;
    if (m_first)
        e.WaitTriggerAfterStart(m_dc);
    e.TakeRunStartTick();
    e.m_iPointCount = 0;
    e.m_fCharge = 0;
    return true;
}

float SisecmRun::Current(float reading)
{
    CRunEngine& e = m_e;
    const float sign = e.m_bCathodicPositive ? 1.0f : -1.0f;
    const float v = e.ReadingToVolts(reading, m_samples, 1) / e.m_fAdcGain1;
    e.CheckOverflow(m_dc, v, 1, "Overflow!");
    return -v * e.m_fCurrentScale * sign;
}

void SisecmRun::Keep(int b, float x, float y)
{
    // Only the second phase's points go to the retrieve record.
    CRunEngine& e = m_e;
    e.m_pX[b] = x;
    e.m_pY[b] = y;
    if (!m_first) {
        e.AppendRetrieveRecord(&e.m_pX[b]);
        e.AppendRetrieveRecord(&e.m_pY[b]);
    }
    e.AutoScaleY(m_dc, y);
}

bool SisecmRun::ReadSweep()
{
    CRunEngine& e = m_e;
    const int points = std::min(e.m_params[kSlotPoints], m_half);
    e.ExpectReplyWithin(0.001 / e.m_fScanRate);
    double x = e.m_fInitE;
    if (m_si > 0.001001) {
        const double shift = std::trunc(m_si * 1000 / 2 + 0.01) / 1000;
        x += e.m_params[kSlotInitPolarity] == 1 ? shift : -shift;
    }
    int vertices = 0;
    const int segmentCount = static_cast<int>(std::trunc(m_phase.segments));
    for (int b = 0;; ++b) {
        if (e.CheckStopPause(m_dc) == 1)
            return false;
        if (vertices == segmentCount || b == points)
            return true;
        double sum = 0;
        for (int r = 0; r < m_replies; ++r) {
            const RunRead value = e.ReadReading(m_dc, m_bytes);
            if (!value.Ok() || e.m_params[kSlotAborted] != 0)
                return false;
            sum += value.value;
        }
        const float y = Current(static_cast<float>(sum / m_replies));
        e.m_fCharge += y * static_cast<float>(m_si) / e.m_fScanRate;
        Keep(b, static_cast<float>(x), y);
        e.ShowStatus(m_dc,
                     RunStatusField::Line1,
                     plat::Format("Seg = %ld  E = %+.4fV  i = %+.3eA  Q = %+.3eC  ",
                                  static_cast<long>(vertices + 1),
                                  static_cast<double>(e.m_pX[b]),
                                  static_cast<double>(y),
                                  static_cast<double>(e.m_fCharge)));
        e.PlotStoredPoint(m_dc, b);
        // The next potential, reflected at the ends of the window.
        if (e.m_params[kSlotInitPolarity] == 0) {
            x -= m_si;
            if (x < e.m_fLowE - 1e-6) {
                x = 2.0 * e.m_fLowE - x;
                e.m_params[kSlotInitPolarity] = 1;
                ++vertices;
            }
        } else {
            x += m_si;
            if (x > e.m_fHighE + 1e-6) {
                x = 2.0 * e.m_fHighE - x;
                e.m_params[kSlotInitPolarity] = 0;
                ++vertices;
            }
        }
        if (e.CheckAbortLevel(y) != 0)
            return false;
        e.m_iPointCount = b + 1;
        if (g_iReplotRequest)
            e.Replot(m_dc);
    }
}

bool SisecmRun::ReadSteps()
{
    CRunEngine& e = m_e;
    const int points = std::min(e.m_params[kSlotPoints], m_half);
    e.ExpectReplyWithin(m_si);
    for (int b = 0; b < points; ++b) {
        const RunRead value = e.ReadReading(m_dc, m_bytes);
        if (!value.Ok() || e.m_params[kSlotAborted] != 0)
            return false;
        const float x = static_cast<float>((b + 1) * m_si);
        const float y = Current(value.value);
        e.m_fCharge += y * static_cast<float>(m_si);
        e.ShowStatus(m_dc,
                     RunStatusField::Line1,
                     plat::Format("t = %+.6fs  i = %+.3eA ", static_cast<double>(x), static_cast<double>(y)));
        Keep(b, x, y);
        e.PlotStoredPoint(m_dc, b);
        e.m_iPointCount = b + 1;
    }
    e.m_iSmplCount = e.m_params[kSlotStepPoints];
    return e.CheckStopPause(m_dc) != 1;
}

bool SisecmRun::ReadPoints()
{
    return m_stepping ? ReadSteps() : ReadSweep();
}

bool SisecmRun::WaitOnRun()
{
    CRunEngine& e = m_e;
    for (;;) {
        e.ShowStatus(m_dc, RunStatusField::Line2, "Click Run to Start the Next Run ...        ");
        e.PumpMessages();
        if (g_iSkipWait) {
            g_iSkipWait = 0;
            return true;
        }
        if (g_iStopRun) {
            e.m_params[kSlotAborted] = 1;
            return false;
        }
        plat::SleepMs(1);
    }
}

bool SisecmRun::EndPhase()
{
    CRunEngine& e = m_e;
    e.SendEscapePair(e.m_iEscWaitMs);
    if (!m_first) {
        e.CellOff();
        return false;
    }
    if (m_rule == kAfterDelay || m_rule == kOnRun)
        e.SetSwitch94(0);
    for (int k = 0; k < e.m_iPointCount; ++k) {
        e.m_pX[m_half + k] = e.m_pX[k];
        e.m_pY[m_half + k] = e.m_pY[k];
    }
    bool goOn = true;
    if (m_rule == kAfterDelay) {
        const float delay = e.m_fSiDelay;
        goOn = Wait(delay, RunStatusField::Line2, [delay](double seconds) {
            return plat::Format("Delay Time = %.1fs   Remaining Time = %.1fs        ", delay, delay - seconds);
        });
    } else if (m_rule == kOnRun) {
        goOn = WaitOnRun();
    } else if (m_rule == kAtOpenCircuitLevel) {
        goOn = WaitForLevel();
    }
    if (!goOn)
        return false;
    e.m_iPointCount2 = e.m_iPointCount;
    return true;
}

} // namespace

int CRunEngine::RunSisecm(plat::DrawContext& dc)
{
    SisecmRun run(*this, dc);
    // A run that cannot be made is refused before the instrument hears of it.
    if (!run.PortFastEnough() || !run.WindowsFit())
        return RefuseRun();
    for (int index = 0; index < 2; ++index) {
        run.SetUpPhase(index);
        run.PlanPhase();
        if (!run.PrepareElectrode())
            return run.End();
        if (!run.Start())
            return 0;
        if (!run.ReadPoints() || !run.EndPhase())
            return run.End();
    }
    return run.End();
}
