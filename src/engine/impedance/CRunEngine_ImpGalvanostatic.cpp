// The galvanostatic impedance sweep: a sinusoidal current from the instrument's sine tables
// drives the cell, its level and current range brought to where the potential response has the
// Amplitude, the response read by the instrument's quarter-period correlation (command 58 from
// 100 Hz to 10 kHz, 59 below); one point a frequency from at most 10 kHz down to the Low
// Frequency.
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/impedance/galvanostaticsweep.h"
#include "engine/impedance/primitives.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.1415927f;
constexpr int kSlotAmplitudeStep = 162;
constexpr int kSlotFlag260 = 260;
constexpr int kSlotSamples = 266;
constexpr int kSlotQuarter = 267;
constexpr int kSlotCycles = 271;
constexpr int kSlotCount = 262;
constexpr int kSlotCountHigh = 263;
constexpr int kSlotTableStart = 298;
// The table peak of level k: 10^(k/10) x A / 10 V.
float LevelPeak(int k)
{
    return static_cast<float>(std::pow(10.0, k / 10.0)) * engine::imp::kGalvanostaticTablePeak / 10.0f;
}

// The current of level k on a range of scale s (A peak).
float LevelCurrent(int k, float s)
{
    return static_cast<float>(std::pow(10.0, k * 0.1)) * s / 10.0f;
}

} // namespace

void CRunEngine::ResendCurrentRange(int code)
{
    // The cell is opened around the change unless it is off.
    if (m_bDummyCell) {
        SetCurrentRange(code);
        return;
    }
    SetSwitch91(0);
    SleepMs(10);
    SetCurrentRange(code);
    SetSwitch91(1);
    SleepMs(10);
}

bool CRunEngine::LoadGalvanostaticTables(plat::DrawContext& dc)
{
    using namespace engine::imp;
    bool answered = false;
    if (HoldsTables(dc, kGalvanostaticTableCode, answered) || !answered)
        return answered;
    ShowStatus(dc, RunStatusField::Checking, "Transmitting...  ");
    for (int k = 0; k < 600; ++k)
        PumpMessages();
    // Levels 10 down to 1 of 4000 points, the one at 40000, the same of 400 points from 50000
    // and at 54000; the constant level at 61440. Inverted, at the 0.1 mV step of this range.
    auto sine = [&](int points, int offset, float peak) {
        const std::vector<std::uint16_t> words = SineTableWords(points, 0, peak, 1e-4f, true);
        return SendTableWords(dc, points, offset, words.data(), points);
    };
    for (const int points : { 4000, 400 }) {
        const int base = points == 4000 ? 0 : 50000;
        for (int k = 10; k >= 1; --k) {
            if (!sine(points, base + (10 - k) * points, LevelPeak(k)))
                return false;
        }
        if (!sine(points, points == 4000 ? 40000 : 54000, LevelPeak(1)))
            return false;
    }
    const std::vector<std::uint16_t> level(10, 0x7FFF);
    if (!SendTableWords(dc, 10, 61440, level.data(), 10))
        return false;
    ShowStatus(dc, RunStatusField::Checking, std::string(56, ' '));
    return true;
}

int CRunEngine::RunImpGalvanostatic(plat::DrawContext& dc)
{
    using namespace engine::imp;
    const int half = BufferCapacity() / 2;
    if (!m_pX || !m_pY || half <= 0)
        return 0;
    auto aborted = [&] { return m_params[kSlotAborted] != 0 || m_bLinkFailed != 0; };
    int k = 0;
    m_iPointCount = 0;

    // The frequencies twice in x, Z' then Z'' in y; the end commands.
    auto end = [&] {
        for (int j = 0; j < k && k + j < BufferCapacity(); ++j) {
            m_pX[k + j] = m_pX[j];
            m_pY[k + j] = m_pY[half + j];
        }
        m_iPointCount = k;
        CellOff();
        SendCommand(frame::EndGalvanostatic);
        SetAuxDac(0.0f);
        SendCommand(frame::EndPotentialReading);
        SendCommand(frame::EndImpedance);
        SleepMs(5);
        return 1;
    };

    SetE2Negative(0.0f);
    if (m_fHighFreq > kGalvanostaticHighest)
        m_fHighFreq = kGalvanostaticHighest;
    DrawImpedanceSweepAxes(dc, m_fLowFreq, m_fHighFreq, false);

    if (m_bStabCapOn)
        SendCommand(frame::StabilizingCapOn);
    SetAuxDac(0.0f);
    SelectDacRange(kGalvanostaticTablePeak);
    SleepMs(3);
    if (!LoadGalvanostaticTables(dc))
        return end();

    SetPotentials(0.0f, 0.0f);
    if (m_params[kSlotLinkOk] == 0)
        return end();
    if (m_bRotateDuringRun)
        StartRotation();
    else
        StopRotation();
    m_fExpectedDuration = GalvanostaticDuration(m_iImpPointsPerDecade, m_fImpCycles, m_fHighFreq, m_fLowFreq, g_iBaud);
    m_fShownRemaining = m_fExpectedDuration;
    m_dwStartTick = plat::TickCount();
    SendCommand(frame::BeginPotentialReading);
    SendCommand(frame::SetGalvanostaticRange);
    SendCommand(frame::StabilizingCapOn);
    SetFilters(2, 0, 2);

    // The reference: 100 periods of 100 Hz at 10 uA through the internal 1 kOhm, before the
    // cell is on; every reading is divided by what it reads per ohm.
    m_params[kSlotSamples] = 4000;
    m_params[kSlotQuarter] = 1000;
    SetSamplingTimer(2.5e-6f);
    SetAveragingPow2(2.5e-6f * 0.95f);
    m_params[kSlotCycles] = 100;
    m_params[kSlotFlag260] = 1;
    SetCurrentRange(5);
    float s = SensitivityFromCode(5);
    SetTemporaryFilters(0, 0, 1);
    float gain = 10.0f;
    m_params[kSlotAmplitudeStep] = 10;
    SetTableStartLong();
    ReadSingleChannelCorrelation(dc, 100.0f);
    if (aborted())
        return end();
    std::complex<float> current(1e-5f, 0.0f);
    const std::complex<float> reference = -std::complex<float>(m_fCorrInPhase1, m_fCorrQuad1) / gain;
    float calibration = std::abs(reference) / std::abs(current) / 1000.0f;
    // A reference that read nothing would divide every point by zero: it corrects nothing.
    if (!(calibration > 0.0f) || !std::isfinite(calibration))
        calibration = 1.0f;

    // The potential gain for the Amplitude.
    auto potentialGain = [&] {
        if (gain == 100.0f)
            SetTemporaryFilters(0, 1, 1);
        else if (gain == 10.0f)
            SetTemporaryFilters(0, 0, 1);
    };
    gain = m_fAmplitude < 0.005001f ? 100.0f : (m_fAmplitude < 0.05001f ? 10.0f : 1.0f);
    if (gain == 1.0f)
        SetTemporaryFilters(0, 0, 0);
    else
        potentialGain();
    int range = 6;
    SetCurrentRange(range);
    s = SensitivityFromCode(range);
    int level = 10;
    current = { s, 0.0f };
    m_params[kSlotAmplitudeStep] = level;
    SetTableStartLong();
    CellOn();

    for (int d = 3; d <= 11; ++d) {
        if (d == 5)
            SendCommand(frame::StabilizingCapOn);
        const GalvanostaticDecade& row = *GalvanostaticDecadeAt(d);
        if (!(m_fHighFreq > row.above && m_fLowFreq < row.below))
            continue;
        m_iImpDecade = d;
        const int points = m_iImpPointsPerDecade[d];
        if (points <= 0)
            continue;
        SetFilters(row.filter, 0, row.filter);
        if (d >= 5 && m_bStabCapOn)
            SendCommand(frame::StabilizingCapOn);
        const int start = GalvanostaticStartIndex(row, points, m_fHighFreq);

        // The DC potential the decade is read around.
        SetSwitch93(0);
        SetTemporaryFilters(0, 0, 0);
        SetE2Positive(0.0f);
        m_params[kSlotReadSamples] = 256;
        m_params[kSlotReadChannel] = 2;
        SendCommand(frame::ReadSum);
        const std::int64_t kept = m_iReplyLimitMs;
        ExpectReplyWithin(0);
        const RunRead sum = ReadDwordAbortable(dc);
        m_iReplyLimitMs = kept;
        if (!sum.Ok())
            return end();
        const float g1 = m_fAdcGain1 != 0.0f ? -m_fAdcGain1 : 1.0f;
        const float edc = ((sum.value / 256.0f - 32768.0f) * m_fAdcFullScale1 / 32768.0f - m_fAdcOffset1) / g1;
        SetE2Positive(edc);
        potentialGain();
        SetSwitch93(1);

        for (int i = start; i >= 0; --i) {
            if (k >= half)
                return end();
            float f = GalvanostaticFrequency(row, points, i);
            m_fFrequency = f;
            const int n = row.samples;
            const float t = 1.0f / (static_cast<float>(n) * f);
            m_fSampleInterval = t;
            SetSamplingTimer(t);
            if (d <= 4)
                m_params[kSlotReadMode] = t < 4e-7f ? 1 : (t < 8e-7f ? 2 : 4);
            if (d <= 7) {
                // The frequency the timer makes.
                f = 1e8f / static_cast<float>(65536 - m_params[kSlotTimerCounter]) / static_cast<float>(n);
                if (d == 7 && m_params[kSlotTimerMode] == 1)
                    f /= 12.0f;
                m_fFrequency = f;
            }
            if (d == 3)
                DebugTrace("m_freq=%.0f m_si=%.3e  uiCase1=%d \n", f, t, m_params[kSlotReadMode]);
            m_pX[k] = f;
            if (d >= 5) {
                SetAveragingPow2(t * row.averaging);
                m_params[kSlotSamples] = n;
                m_params[kSlotQuarter] = n / 4;
            } else {
                m_params[kSlotSamples] = n;
            }
            const int cycles = GalvanostaticCycles(d, f, m_fImpCycles[d]);
            m_params[kSlotCycles] = cycles;
            if (d == 3) {
                SetTableStartShort();
                m_params[kSlotCount] = 25;
                m_params[kSlotCountHigh] = 4;
                SendCommand(frame::StabilizingCapOn);
            } else if (d == 4) {
                SetTableStartLong();
                m_params[kSlotCount] = 250;
                m_params[kSlotCountHigh] = 4;
            } else {
                SetTableStartLong();
                m_params[kSlotFlag260] = d <= 8 || i == start ? 1 : 0;
            }

            // Readings until the response has the Amplitude (or nothing is left to change).
            std::complex<float> e;
            for (int reading = 0;; ++reading) {
                if (d <= 4) {
                    if (d == 4)
                        SendCommand(frame::StabilizingCapOn);
                    SendCommand(frame::BeginPotentialReading);
                    ReadSingleChannelCorrelation(dc, static_cast<float>(cycles), true);
                } else {
                    SendCommand(frame::BeginPotentialReading);
                    ReadSingleChannelCorrelation(dc, static_cast<float>(cycles));
                }
                if (aborted())
                    return end();
                e = -std::complex<float>(m_fCorrInPhase1, m_fCorrQuad1) / (gain * calibration);
                if (reading + 1 >= kGalvanostaticAdjustments)
                    break;
                const Excitation x = AdjustExcitation(d, range, level, std::abs(e), m_fAmplitude);
                if (!x.changed)
                    break;
                range = x.range;
                level = x.level;
                ResendCurrentRange(range);
                s = SensitivityFromCode(range);
                current = { LevelCurrent(level, s), 0.0f };
                m_params[kSlotAmplitudeStep] = level;
                if (d == 3)
                    SetTableStartShort();
                else
                    SetTableStartLong();
                SleepMs(1000);
            }

            // The point.
            float z = std::abs(e) / std::abs(current);
            float phase = (std::arg(e) - std::arg(current)) * 180.0f / kPi - 180.0f;
            if (phase > 180.0f)
                phase -= 360.0f;
            if (phase < -180.0f)
                phase += 360.0f;
            if (d == 3) {
                float add = 0.0f;
                float divisor = 1.0f;
                GalvanostaticCorrection(f, range, add, divisor);
                phase += add;
                z /= divisor;
            }
            m_pY[k] = z * std::cos(phase * kPi / 180.0f);
            m_pY[half + k] = z * std::sin(phase * kPi / 180.0f);
            m_pX[k] = f;
            m_iPointCount = k;
            ComputeImpedanceMagnitudePhase();
            AppendRetrieveRecord(&m_pX[k]);
            AppendRetrieveRecord(&m_pY[k]);
            AppendRetrieveRecord(&m_pY[half + k]);
            ShowStatus(dc, RunStatusField::Line1, plat::Format(row.status, m_pX[k], m_fImpMagnitude, m_fImpPhase, edc, s));
            PlotImpedancePoint(dc, m_pX[k], m_pY[k], m_pY[half + k]);
            ++k;
            m_iPointCount = k;
            if (m_pX[k - 1] < m_fLowFreq || CheckStopPause(dc) == 1)
                return end();
            if (g_iReplotRequest)
                Replot(dc);
            if (CheckAbortLevel(m_fSignalHigh * s) == 1)
                return end();
        }
    }
    return end();
}
