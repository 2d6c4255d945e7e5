// Galvanostatic intermittent titration: current pulses separated by rests at zero current, anodic
// and cathodic segments in turn, the potential recorded against time. The instrument keeps the
// pulse and rest timing and the segments; the host averages its 0.1 s sums into one potential
// per data interval and labels the status line with the phase.
#include "engine/CRunEngine.h"
#include "engine/galvanostatic/currentcontrol.h"
#include "engine/galvanostatic/titration.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The instrument's status bytes.
constexpr int kStatusCathodic = 0;
constexpr int kStatusEnd = 99;

// The instrument sums 0.1 s of samples per reading.
constexpr float kReadingSeconds = 0.1f;

// Slots of the pulse and rest lengths in data intervals.
constexpr int kSlotAnodicPulse = 267;
constexpr int kSlotCathodicPulse = 268;
constexpr int kSlotAnodicRest = 260;
constexpr int kSlotCathodicRest = 261;

int Intervals(float time, float si)
{
    return static_cast<int>(std::trunc(time / si + 0.001));
}

} // namespace

int CRunEngine::RunGitt(plat::DrawContext& dc)
{
    const float si0 = m_fSampleInterval;
    m_params[kSlotAnodicPulse] = Intervals(m_fStepTime[0], si0);
    m_params[kSlotCathodicPulse] = Intervals(m_fStepTime[1], si0);
    m_params[kSlotAnodicRest] = Intervals(m_fStepTime[2], si0);
    m_params[kSlotCathodicRest] = Intervals(m_fStepTime[3], si0);
    const int n = static_cast<int>(std::trunc((kReadingSeconds - 4.0 * m_fTransferTime) / m_fConversionTime));
    m_params[kSlotAverageSamples] = n;
    m_fSamplesPerPoint = static_cast<float>(n);
    const int readingsPerInterval = std::max(1, static_cast<int>(std::trunc(si0 / kReadingSeconds + 0.001)));
    m_params[kSlotAverageExponent] = readingsPerInterval;
    m_params[kSlotReadMode] = 4;
    SetSamplingTimer(kReadingSeconds);

    m_graph.m_fXMin = 0;
    m_graph.m_fXMax = si0 * 1000;
    m_graph.m_fYMin = m_fLowE;
    m_graph.m_fYMax = m_fHighE;
    m_graph.m_iDspData = 0;
    DrawPaneAxes(dc);
    m_fLeftRange[0] = m_graph.m_fXMin;
    m_fLeftRange[1] = m_graph.m_fXMax;
    m_fLeftRange[2] = m_graph.m_fYMin;
    m_fLeftRange[3] = m_graph.m_fYMax;

    // One drop knock whatever the setting; no preconditioning.
    KnockDrop();
    PumpAndSleep(100);
    SetPotentials(0, 0);
    m_params[kSlotFourElectrodes] = m_bFourElectrodes ? 1 : 0;
    // The cathodic current and minus the anodic one, each in its own range.
    const auto controlWord = [this](float current, int rangeSlot) {
        const float value = SelectCurrentRange(current);
        m_params[rangeSlot] = m_params[kSlotRange1];
        return PotentialToDac(value);
    };
    m_params[kSlotSegmentCodeHigh] = controlWord(m_fCathodicCurrent, kSlotCurrentRange1);
    m_params[kSlotSegmentCodeLow] = controlWord(-m_fAnodicCurrent, kSlotCurrentRange2);
    const engine::PotentialGain g = engine::GainVariantA(m_fHighE, m_fLowE, true);
    m_params[kSlotTempFilter1] = g.stage[0];
    m_params[kSlotTempFilter2] = g.stage[1];
    m_params[kSlotTempFilter3] = g.stage[2];
    SetTemporaryFilters(g.stage[0], g.stage[1], g.stage[2]);
    SetInputRanges(g.inputRange, 1);
    SleepMs(5);
    m_fCpGain = g.gain;
    SetLimitWords(g.gain, m_fSamplesPerPoint);
    (void)QuietTime(dc);
    SendCommand(frame::SetGalvanostaticRange);
    StartAcquisition(dc, frame::StartGitt);
    // A status byte and the sums of a data interval come within the interval.
    ExpectReplyWithin(si0);

    engine::TitrationCountdown phase;
    phase.anodicPulse = m_params[kSlotAnodicPulse];
    phase.anodicRest = m_params[kSlotAnodicRest];
    phase.cathodicPulse = m_params[kSlotCathodicPulse];
    phase.cathodicRest = m_params[kSlotCathodicRest];
    phase.Start(static_cast<int>(m_fInitPN));

    PotentialTrace trace;
    std::string label;
    m_iPointCount = 0;
    for (;;) {
        const RunRead status = ReadByteAbortable(dc);
        if (!status.Ok() || static_cast<int>(status.value) == kStatusEnd || m_params[kSlotAborted] != 0)
            break;
        const int byte = static_cast<int>(status.value);
        double total = 0;
        bool read = true;
        for (int j = 0; j < readingsPerInterval && read; ++j) {
            const RunRead r = ReadDwordAbortable(dc);
            read = r.Ok() && m_params[kSlotAborted] == 0;
            total += r.value;
        }
        if (!read)
            break;
        const float mean = static_cast<float>(total / readingsPerInterval);
        const float e = -(ReadingToVolts(mean, m_fSamplesPerPoint, 1) / m_fAdcGain1) / m_fCpGain;
        const float t = static_cast<float>((trace.stored + 1) * static_cast<double>(m_fSampleInterval));

        const engine::TitrationPhase p = phase.Next(byte);
        if (p != engine::TitrationPhase::Unknown) {
            const char* kind = byte == kStatusCathodic ? "Cathodic" : "Anodic";
            const char* what = p == engine::TitrationPhase::Pulse ? "Pulse" : "Rest";
            label = plat::Format("%s %s  Seg = %ld  t = %+.2fs  E = %+.3eV             ",
                                 kind,
                                 what,
                                 phase.segment,
                                 static_cast<double>(t),
                                 static_cast<double>(e));
        }
        if (!label.empty())
            ShowStatus(dc, RunStatusField::Line1, label);

        if (e > m_graph.m_fYMax || e < m_graph.m_fYMin) {
            ExtendYByTenths(dc, e);
            Replot(dc);
        }
        // Each interval's reading goes into the retrieve record, as every other run's points do.
        AppendRetrieveRecord(&t);
        AppendRetrieveRecord(&e);
        TracePotential(dc, trace, t, e);
    }

    CellOff();
    SendCommand(frame::EndGalvanostatic);
    PutOnIntervalGrid(trace.stored);
    return 1;
}
