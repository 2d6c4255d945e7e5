// The steps of the potential sweeps that the instrument generates: the sweep's settings into the
// members and slots, the electrode swap, the axes, the start, the potential of each point, the
// checks between the points of a streaming sweep and the reading of one point by its read mode.
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "engine/voltammetry/sweeptiming.h"
#include "link/framecodes.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSlotStepsPerTick = 156;
constexpr int kSlotFirstLength = 267;
constexpr int kSlotFullLength = 268;
constexpr int kSlotPerUnit = 270;
constexpr int kSlotClockDivider = 291;
constexpr int kSlotPotentialCodeHigh = 293;
constexpr int kSlotPotentialCodeLow = 294;
constexpr int kSlotPotentialCode = 295;
constexpr int kSlotIrWork = 297;
constexpr int kSlotSwap = 298;

// Read modes 4 to 6 sum conversions of the converter into each reply; with two channels 44 to
// 46 and 54.
bool SumsConversions(int mode)
{
    return (mode >= 4 && mode <= 6) || (mode >= 44 && mode <= 46) || mode == 54;
}

// Passes of the reverse countdown before the program's own potential follows the instrument.
constexpr int kReverseCountdown = 10;

} // namespace

SweepReadout CRunEngine::SetUpSweep(int channels)
{
    const bool two = channels == 2;
    engine::SweepInput in;
    in.initE = m_fInitE;
    in.highE = m_fHighE;
    in.lowE = m_fLowE;
    in.finalE = m_fFinalE;
    in.finalEOn = m_bFinalEOn;
    in.scanRate = m_fScanRate;
    in.initPN = m_fInitPN;
    in.segments2 = m_fSegments2;
    in.timeInterval = m_fTimeInterval;
    in.dacStep = m_fDacStep;
    in.conversionTime = m_fConversionTime;
    in.transferTime = m_fTransferTime;
    in.transferFactor = m_fTransferFactor;
    in.transferRateLimit2 = m_fTransferRateLimit2;
    // Neither budget may exceed what the buffers hold: points sent after a fast sweep are read
    // into them as they come.
    in.dataLength = BoundToBuffers(m_iDataLength, 1);
    in.bufferedLimit = FastPointBudget(1);
    in.auxChannel = two;
    in.irCompMode = m_iIrCompMode;
    in.irCompOption = m_iIrCompOption;
    in.autoSens = m_iAutoSens;
    in.adcFullScale1 = m_fAdcFullScale1;
    in.adcGain10V2 = g_calibration.m_fAdcGain10V[1];
    in.adcOffset10V2 = g_calibration.m_fAdcOffset10V[1];
    const engine::SweepTiming timing = engine::ComputeSweepTiming(in);
    const engine::SweepSlots& sl = timing.slots;

    // The current-interrupt readout is asked for above the rate it can follow: the run goes on
    // without it.
    m_params[kSlotIrReadout] = sl.irReadout;
    // Slot 297: 2 when each reply is a pair of values.
    m_params[kSlotIrWork] = two ? 2 : 0;
    if (timing.irNotAvailable)
        plat::ShowMessage(engine::kNoCurrentInterruptText, "Info", plat::MsgButtons::Ok, plat::MsgIcon::Information);
    m_params[kSlotInitPolarity] = sl.direction;
    m_fTimeInterval = timing.timeInterval;
    m_fSampleInterval = timing.sampleInterval;
    m_fScanRate = timing.scanRate;
    m_fHighE = timing.highE;
    m_fLowE = timing.lowE;
    m_fSegments = timing.segments;
    const int mode = sl.readMode;
    m_params[kSlotReadMode] = mode;
    m_params[kSlotAverageSamples] = sl.count1;
    m_params[kSlotAverageExponent] = sl.count2;
    m_params[kSlotFirstLength] = sl.firstLength;
    m_params[kSlotFullLength] = sl.fullLength;
    m_params[kSlotPerUnit] = sl.perUnit;
    m_params[kSlotPoints] = static_cast<std::int32_t>(sl.points);
    if (SumsConversions(mode)) {
        if (!two) {
            m_params[kSlotPotentialCodeHigh] = sl.potentialCodeHigh;
            m_params[kSlotPotentialCodeLow] = sl.potentialCodeLow;
            m_params[kSlotPotentialCode] = sl.potentialCode;
        }
        m_fSamplesPerPoint = timing.samplesPerPoint;
    }
    SetSamplingTimer(timing.timerSeconds);
    if (timing.fast) {
        // The instrument's clock for the fast sweep; it answers one byte when it is set.
        m_params[kSlotStepsPerTick] = sl.stepsPerTick;
        SendCommand(frame::SetSweepClock);
        m_link.ReadByte();
        m_params[kSlotClockDivider] = sl.clockDivider;
    }
    if (timing.setYFullScale)
        m_fYFullScale1 = 1e-10f;

    SweepReadout readout;
    readout.mode = mode;
    readout.replies = timing.repliesPerPoint;
    readout.samples = SumsConversions(mode) ? m_fSamplesPerPoint : 0.0f;
    readout.afterSweep = mode == 0 || mode == 1 || mode == 40 || mode == 41;
    readout.rangePerPoint = mode == 14 || mode == 54;
    readout.twoChannels = two;
    // Mode 40 counts the codes it sends, two a point; two channels fill the buffers' halves.
    const int points = mode == 40 ? m_params[kSlotPoints] / 2 : m_params[kSlotPoints];
    readout.points = std::min<int>(points, two ? BufferCapacity() / 2 : BufferCapacity());
    readout.finalEBeforeFirstPoint = timing.finalEBeforeFirstPoint;
    return readout;
}

void CRunEngine::SetUpElectrodeSwap()
{
    m_params[kSlotSwap] = 0;
    if (!m_bSwapElectrodes)
        return;
    SetE2Negative(0.0f);
    SetChannelSwitch86(1);
    SetChannelSwitch87(0);
    SetRange2(m_params[kSlotRange2]);
    SetSelector122(m_params[kSlotSelector1], m_params[kSlotSelector2], m_params[kSlotSelector3]);
    m_fCurrentScale = m_fSensitivity;
    m_params[kSlotSwap] = 1;
}

void CRunEngine::DrawSweepAxes(plat::DrawContext& dc)
{
    m_graph.m_fXMin = std::min(m_fLowE, m_fInitE);
    m_graph.m_fXMax = std::max(m_fHighE, m_fInitE);
    m_graph.m_fYMin = -m_fYFullScale1;
    m_graph.m_fYMax = m_fYFullScale1;
    m_graph.DrawXAxis(dc);
    m_graph.DrawYAxis(dc);
}

void CRunEngine::StartSweep(plat::DrawContext& dc, const SweepReadout& readout)
{
    // Automatic sensitivity switches ranges through the filters that follow the range.
    if (m_iAutoSens) {
        SetFilters(m_iFilter1, 4, 5);
        // The auxiliary voltage beside it is read through the gain stages' own setting.
        if (readout.twoChannels)
            SetGainStages(0, 5);
    }
    // An attached spectrometer learns that the sweep starts.
    RaiseSpectrometerLine();
    StartAcquisition(dc, frame::StartSweep);
    g_iScanStarted = 1;
    if (readout.afterSweep)
        ShowStatus(dc, RunStatusField::Line1, "Wait for post-run data transfer ...");
    m_bScanReversed = 0;
    // How long the instrument may stay silent: a sweep sent after its run makes the first point
    // wait for the whole sweep; points sent as they are swept come one point interval apart.
    const double pointSeconds = static_cast<double>(m_fSampleInterval) / m_fScanRate;
    ExpectReplyWithin(readout.afterSweep ? pointSeconds * readout.points : pointSeconds);
}

SweepPosition CRunEngine::FirstSweepPosition(const SweepReadout& readout) const
{
    // The interval to the nearest 0.1 mV.
    const float si = m_fSampleInterval;
    SweepPosition at;
    at.step = std::trunc(si / 0.0001 + 0.5) * 0.0001;
    at.e = m_fInitE;
    if (si > 0.001001f) {
        const double first = readout.afterSweep ? at.step : std::trunc(si * 1000 / 2) / 1000;
        at.e += m_params[kSlotInitPolarity] == 0 ? -first : first;
    }
    return at;
}

bool CRunEngine::SweepEndsBeforePoint(plat::DrawContext& dc, const SweepReadout& readout, SweepPosition& at, int k)
{
    const int points = readout.points;
    // A sweep sent after its run takes no control between its points.
    if (readout.afterSweep)
        return k >= points;

    // Stop: the segments that count are those begun.
    if (CheckStopPause(dc) == 1) {
        if (m_fSegments > at.vertices)
            m_fSegments = static_cast<float>(at.vertices + 1);
        return true;
    }

    // Reverse: the instrument turns at once; the program's potential follows once the points
    // made before the turn are in, which the empty input queue tells, at the latest after the
    // countdown.
    bool reverseNow = false;
    if (g_iReverseScan) {
        m_link.WriteByte(frame::Reverse);
        g_iReverseScan = 0;
        m_bScanReversed = 1;
        at.reversePending = true;
        at.countdown = kReverseCountdown;
    } else if (at.reversePending) {
        if (at.countdown == 0) {
            reverseNow = true;
        } else {
            --at.countdown;
            SpinLoop(2L * g_nLoopsPerMs);
            reverseNow = m_link.GetQueuedCount() == 0;
        }
    }
    if (reverseNow) {
        ++at.vertices;
        m_params[kSlotInitPolarity] = 1 - m_params[kSlotInitPolarity];
        at.reversePending = false;
        plat::Ui().Beep(plat::BeepKind::Default);
    }

    // The segments or the points are done: the instrument ends the sweep on the ESC pair.
    if (static_cast<int>(m_fSegments) == at.vertices || k >= points) {
        SendEscapePair(m_iEscWaitMs);
        return true;
    }
    return false;
}

int CRunEngine::EndOfSweep(const SweepReadout& readout)
{
    // A sweep of no point would come back empty as if it had run; the box names what took its
    // points: Final E, or Init E beyond the window.
    if (readout.points > 0)
        return 1;
    return RefuseRun(readout.finalEBeforeFirstPoint ? engine::kRunErrFinalEBeforeFirstPoint
                                                    : engine::kRunErrSweepWithoutPoints);
}

bool CRunEngine::ReadSweepPoint(plat::DrawContext& dc, const SweepReadout& readout, float& reading)
{
    if (readout.afterSweep) {
        // One code per point; after the first the rest follow at the line's pace.
        const RunRead w = ReadWordAbortable(dc);
        if (!w.Ok())
            return false;
        reading = w.value;
        ExpectReplyWithin(0.0);
    } else if (readout.rangePerPoint) {
        // Each reply brings its range code; the last range and code of the point count.
        for (int i = 0; i < readout.replies; ++i) {
            const RunRead range = ReadByteAbortable(dc);
            if (!range.Ok())
                return false;
            m_params[kSlotRange1] = static_cast<int>(range.value);
            if (!ReadIrReadout(dc))
                return false;
            const RunRead w = ReadWordAbortable(dc);
            if (!w.Ok())
                return false;
            reading = w.value;
        }
    } else {
        // The mean of the replies: codes, or sums of conversions of 32 or 40 bits.
        double sum = 0;
        for (int i = 0; i < readout.replies; ++i) {
            if (SumsConversions(readout.mode) && !ReadIrReadout(dc))
                return false;
            const RunRead w = readout.mode == 4 ? ReadDwordAbortable(dc)
                : readout.mode >= 5             ? ReadWord40Abortable(dc)
                                                : ReadWordAbortable(dc);
            if (!w.Ok())
                return false;
            sum += w.value;
        }
        reading = static_cast<float>(sum / readout.replies);
    }
    return m_params[kSlotAborted] == 0;
}

void CRunEngine::NextSweepPotential(SweepPosition& at)
{
    if (m_params[kSlotInitPolarity] == 0) {
        at.e -= at.step;
        if (at.e < m_fLowE - 1e-6) {
            at.e = m_fLowE + (m_fLowE - at.e);
            m_params[kSlotInitPolarity] = 1;
            ++at.vertices;
        }
    } else {
        at.e += at.step;
        if (at.e > m_fHighE + 1e-6) {
            at.e = m_fHighE - (at.e - m_fHighE);
            m_params[kSlotInitPolarity] = 0;
            ++at.vertices;
        }
    }
}
