// Potentiometric stripping analysis: a deposition at Deposition E, then the deposit stripped by a
// constant Stripping Current (or at open circuit when it is zero) while the potential is read,
// until the instrument reports that the potential has reached Final E.
#include "engine/CRunEngine.h"
#include "engine/galvanostatic/currentcontrol.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>

namespace {

// The instrument's byte after the last reading.
constexpr int kStatusEnd = 99;

// Sums of fewer samples than this come in 24 bits; 32-bit sums hold at most the last one.
constexpr double kMostSum24 = 256;
constexpr double kMostSum32 = 65535;

// A current this small strips at open circuit.
constexpr float kOpenCircuitCurrent = 1e-11f;

} // namespace

int CRunEngine::RunPsa(plat::DrawContext& dc)
{
    // The potential window from Deposition E to Final E; stripping towards Final E.
    m_fInitE = m_fDepositionE;
    m_fInitPN = m_fFinalE < m_fDepositionE ? 0.0f : 1.0f;
    m_fLowE = std::min(m_fFinalE, m_fDepositionE);
    m_fHighE = std::max(m_fFinalE, m_fDepositionE);
    float si = m_fSampleInterval;
    m_graph.m_fXMin = 0;
    m_graph.m_fXMax = si * 1000;
    m_graph.m_fYMin = m_fLowE;
    m_graph.m_fYMax = m_fHighE;
    DrawPaneAxes(dc);

    KnockDrops();
    bool go = true;
    if (m_fDepositionTime > 1e-6f) {
        CellOn();
        go = Precondition(dc) != 1 && Deposit(dc) != 1;
    }
    go = go && QuietTime(dc) != 1 && m_params[kSlotLinkOk] != 0;

    PotentialTrace trace;
    if (go) {
        // From potential control to current control.
        CellOff();
        if (m_bRotateDuringRun)
            StartRotation();
        else
            StopRotation();
        SetPotentials(0, 0);
        m_params[kSlotModeWord] = 0;
        si = std::max(si, 2 * m_fTransferTime2);
        m_fSampleInterval = si;
        const double c = m_fConversionTime;
        double n = std::max(1.0, std::trunc((si - 3.0 * m_fTransferTime) / c));
        int bytes = 3;
        m_params[kSlotReadMode] = 3;
        if (n >= kMostSum24) {
            n = std::clamp(std::trunc((si - 4.0 * m_fTransferTime) / c), 1.0, kMostSum32);
            bytes = 4;
            m_params[kSlotReadMode] = 4;
        }
        const long long whole = static_cast<long long>(n);
        m_params[kSlotAverageSamples] = static_cast<std::int32_t>(whole & 0xFFFF);
        m_params[kSlotAverageExponent] = static_cast<std::int32_t>(whole >> 16);
        m_fSamplesPerPoint = static_cast<float>(whole);
        const engine::PotentialGain g = engine::GainVariantA(m_fHighE, m_fLowE, m_params[kSlotAuxSignal] == 0);
        m_params[kSlotTempFilter1] = g.stage[0];
        m_params[kSlotTempFilter2] = g.stage[1];
        m_params[kSlotTempFilter3] = g.stage[2];
        SetTemporaryFilters(g.stage[0], g.stage[1], g.stage[2]);
        SetInputRanges(g.inputRange, 1);
        SleepMs(5);
        m_fCpGain = g.gain;
        SetLimitWords(g.gain, m_fSamplesPerPoint);
        SetFilters(m_iFilter1, 0, m_iFilter3);
        SendCommand(frame::BeginPotentialReading);
        m_params[kSlotFourElectrodes] = m_bFourElectrodes ? 1 : 0;

        // The stripping current towards Final E, in both current slots.
        const float magnitude = std::fabs(m_fCathodicCurrent);
        float value = SelectCurrentRange(magnitude);
        m_params[kSlotCurrentRange1] = m_params[kSlotRange1];
        m_params[kSlotCurrentRange2] = m_params[kSlotRange1];
        value = m_fInitPN != 0.0f ? -std::fabs(value) : std::fabs(value);
        if (magnitude <= kOpenCircuitCurrent)
            value = 0;
        m_params[kSlotSegmentCodeHigh] = PotentialToDac(value);
        m_params[kSlotSegmentCodeLow] = PotentialToDac(value);
        SetSwitch93(1);
        SetSwitch92(1);
        SendCommand(frame::SetGalvanostaticRange);
        SleepMs(5);
        m_params[kSlotPoints] = 1;
        m_params[kSlotModeWord] = 0;
        SetSamplingTimer(si);
        StartAcquisition(dc, frame::StartChronopotentiometry);
        // A status byte and a reading every interval.
        ExpectReplyWithin(si);

        const float si0 = si;
        long long readings = 0;
        m_iPointCount = 0;
        for (;;) {
            const RunRead status = ReadByteAbortable(dc);
            if (!status.Ok() || static_cast<int>(status.value) == kStatusEnd || m_params[kSlotAborted] != 0)
                break;
            const RunRead r = ReadReading(dc, bytes);
            UpdateRunStatus(dc);
            if (!r.Ok() || m_params[kSlotAborted] != 0)
                break;
            ++readings;
            const float t = static_cast<float>(readings * static_cast<double>(si0));
            const float e = -(ReadingToVolts(r.value, m_fSamplesPerPoint, 1) / m_fAdcGain1) / m_fCpGain;
            AppendRetrieveRecord(&t);
            AppendRetrieveRecord(&e);
            ShowStatus(dc,
                       RunStatusField::Line1,
                       plat::Format("t = %+.2fs  E = %+.4f   ", static_cast<double>(t), static_cast<double>(e)));
            TracePotential(dc, trace, t, e);
        }
    }

    CellOff();
    SendCommand(frame::EndGalvanostatic);
    SendCommand(frame::EndPotentialReading);
    PutOnIntervalGrid(trace.stored);
    return 1;
}
