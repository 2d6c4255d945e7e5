// The impedance measurement primitives of the run engine: the frequency grid and sample clock,
// the sine set-up, the raw two-channel records and their FFT, the instrument's correlation
// sums, the cycle fit, the DAC range and the table addresses.
#include "dataproc/fft.h"
#include "engine/CRunEngine.h"
#include "engine/impedance/primitives.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSlotSamples = 266;
constexpr int kSlotQuarter = 267;
constexpr int kSlotCount = 262;
constexpr int kSlotSums = 271;
constexpr int kSlotHoldDelay = 292;
constexpr int kSlotAmplitudeStep = 162;
constexpr int kSlotTableStart = 298;
constexpr float kPi = 3.1415927f;
constexpr int kTechImpedance = 14;

// Seconds per tick of the instrument's timer (10 ns).
constexpr double kTick = 1e-8;

// A calibration factor of a DAC range outside 0.9 .. 1.1 is taken as a fault and replaced by 1.
void CheckDacFactor(float& factor)
{
    if (factor > 1.1 || factor < 0.9)
        factor = 1.0f;
}

} // namespace

void CRunEngine::Fft(int n)
{
    if (!m_pFftRe || !m_pFftIm || n > BufferCapacity())
        return;
    dataproc::ComplexFft(m_pFftRe, m_pFftIm, n);
}

void CRunEngine::QuantizeFrequency()
{
    m_fFrequency = engine::imp::QuantizedFrequency(m_fFrequency, m_iImpDecade, m_params[kSlotSamples]);
}

void CRunEngine::FindSampleClockDivisor(float f)
{
    const engine::imp::ClockDivisor d =
        engine::imp::FindClockDivisor(f, m_params[kSlotSamples], m_params[kSlotReadMode]);
    m_fClockDivisor = d.divisor;
    m_fDivisorMatch = d.match;
}

void CRunEngine::SetUpImpedanceSine()
{
    const float f = m_fFrequency;
    // The generator's words go out with the records' command.
    const float produced = SetSineGenerator();
    if (m_iTechnique == kTechImpedance || std::fabs(f - produced) / f > 0.001)
        m_fFrequency = produced;
    FindSampleClockDivisor(m_fFrequency);
    const float si = engine::imp::DivisorInterval(m_fClockDivisor);
    m_fSampleInterval = si;
    SetSamplingTimer(si);
    m_iComp = engine::imp::ExpectedBin(m_fFrequency, si, m_params[kSlotSamples]);
    if (m_iImpDecade == 2) {
        DebugTrace("Imp_Sine  freq=%.0f fs=%.5e divisor=%.1f  si=%.4e m_iComp=%d \n",
                   m_fFrequency,
                   1.0f / si,
                   m_fClockDivisor,
                   si,
                   m_iComp);
    }
}

void CRunEngine::SetImpedanceAveraging()
{
    if (m_params[kSlotReadMode] != 13)
        return;
    float seconds = 1.0f;
    if (m_iTechnique == kTechImpedance)
        seconds = m_iImpDecade >= 0 && m_iImpDecade < 12 ? m_fImpCycles[m_iImpDecade] : 0.0f;
    const engine::imp::AveragingWords w =
        engine::imp::ImpedanceAveraging(seconds, m_fSampleInterval, m_params[kSlotSamples]);
    m_params[kSlotHoldDelay] = w.holdDelay;
    m_params[kSlotSums] = w.sums;
}

void CRunEngine::AcquireImpedanceWaveforms(plat::DrawContext& dc, float gain)
{
    const int n = m_params[kSlotSamples];
    if (n <= 0 || !m_pFftRe || !m_pFftIm || 2 * n > BufferCapacity())
        return;
    PumpAndSleep(50);
    SendCommand(frame::StartRawAcquisition);
    m_fSignalHigh = -10.0f;
    m_fSignalLow = 10.0f;
    m_fCorrDc = 0.0f;
    const float sums = static_cast<float>(m_params[kSlotSums] - 2);
    const float perSample = sums > 0 ? sums : 1.0f;
    // The first sample comes once the instrument has taken both records; each later one within
    // the reply margin.
    const std::int64_t kept = m_iReplyLimitMs;
    ExpectReplyWithin(static_cast<double>(n) * m_fSampleInterval * perSample);
    auto sample = [&](float& v) {
        const RunRead r = ReadWord24Abortable(dc);
        ExpectReplyWithin(0);
        if (!r.Ok())
            return false;
        v = ((r.value / perSample - 32768.0f) * m_fAdcFullScale1 / 32768.0f - m_fAdcOffset1) / m_fAdcGain1;
        return true;
    };
    float v = 0;
    for (int i = 0; i < n; ++i) {
        if (!sample(v)) {
            m_iReplyLimitMs = kept;
            return;
        }
        m_fSignalHigh = std::max(m_fSignalHigh, v);
        m_fSignalLow = std::min(m_fSignalLow, v);
        m_fCorrDc += v;
        m_pFftRe[i] = -v * m_fCurrentScale;
        m_pFftIm[i] = 0.0f;
    }
    m_fCorrDc /= static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        if (!sample(v)) {
            m_iReplyLimitMs = kept;
            return;
        }
        m_pFftRe[n + i] = v / gain;
        m_pFftIm[n + i] = 0.0f;
    }
    m_iReplyLimitMs = kept;
}

void CRunEngine::PickFftPeak()
{
    const int bin = engine::imp::PeakBin(m_pFftRe, m_pFftIm, m_iComp, m_params[kSlotSamples]);
    if (bin < 0)
        return;
    m_fPeakRe = m_pFftRe[bin];
    m_fPeakIm = m_pFftIm[bin];
}

void CRunEngine::ComputeImpedanceByFft()
{
    const int n = m_params[kSlotSamples];
    if (n < 2 || !m_pFftRe || !m_pFftIm || 2 * n > BufferCapacity())
        return;
    Fft(n);
    PickFftPeak();
    const float a = m_fPeakRe;
    const float b = m_fPeakIm;
    m_bZAnswered = engine::imp::HoldsPowerNear(m_pFftRe, m_pFftIm, m_iComp, n);
    std::copy(m_pFftRe + n, m_pFftRe + 2 * n, m_pFftRe);
    std::fill(m_pFftIm, m_pFftIm + n, 0.0f);
    Fft(n);
    PickFftPeak();
    const float c = m_fPeakRe;
    const float d = m_fPeakIm;
    m_fZRatio = engine::imp::RatioOverCurrent(std::sqrt(c * c + d * d), std::sqrt(a * a + b * b));
    m_fZPhase = std::atan2(d, c) * 180.0f / kPi - std::atan2(b, a) * 180.0f / kPi;
}

int CRunEngine::FitCyclesToLineFrequency(float f)
{
    const engine::imp::CycleFit fit = engine::imp::FitCycles(f, m_iLineFrequency);
    m_fFrequency = fit.frequency;
    return fit.periods;
}

namespace {

// The time the instrument takes for a correlation: the periods measured of N samples, each
// sample the timer's interval apart.
double CorrelationSeconds(const std::int32_t* p)
{
    const int counter = p[kSlotTimerCounter];
    const int mode = p[kSlotTimerMode];
    double ticks = 65536.0 - counter;
    if (mode == 1 || mode == 3)
        ticks *= 12.0;
    if (mode >= 2)
        ticks *= std::max<std::int32_t>(1, p[kSlotTimerMultiplier]);
    return ticks * kTick * std::max(1, p[kSlotSamples]) * std::max(1, p[kSlotSums]);
}

} // namespace

void CRunEngine::ReadCorrelation(plat::DrawContext& dc, float x)
{
    SendCommand(frame::MeasureImpedance);
    const std::int64_t kept = m_iReplyLimitMs;
    ExpectReplyWithin(CorrelationSeconds(m_params));
    // Four quarter sums of a channel (48 bits each) as the quarter values, or false when a read
    // ended without its value (the channel's results stay as they were).
    const float quarter = static_cast<float>(m_params[kSlotQuarter]);
    const float periods = static_cast<float>(m_params[kSlotSums]);
    auto quarters = [&](float fullScale, float gain, float(&q)[4]) {
        for (float& value : q) {
            const RunRead r = ReadWord48Abortable(dc);
            ExpectReplyWithin(0);
            if (!r.Ok())
                return false;
            value = ((r.value / x / quarter / periods) - 32768.0f) * fullScale / 32768.0f / gain / 4.0f;
        }
        return true;
    };
    float q[4];
    if (!quarters(m_fAdcFullScale1, m_fAdcGain1, q)) {
        m_iReplyLimitMs = kept;
        return;
    }
    m_fCorrDc = q[0] + q[1] + q[2] + q[3];
    m_fCorrInPhase1 = q[0] + q[1] - q[2] - q[3];
    m_fCorrQuad1 = q[0] - q[1] - q[2] + q[3];
    if (!quarters(m_fAdcFullScale2, m_fAdcGain2, q)) {
        m_iReplyLimitMs = kept;
        return;
    }
    m_fCorrInPhase2 = q[0] + q[1] - q[2] - q[3];
    m_fCorrQuad2 = q[0] - q[1] - q[2] + q[3];
    const RunRead w1 = ReadWordAbortable(dc);
    const RunRead w2 = w1.Ok() ? ReadWordAbortable(dc) : w1;
    m_iReplyLimitMs = kept;
    if (!w2.Ok())
        return;
    m_fSignalHigh = -(w1.value - 32768.0f) * m_fAdcFullScale1 / 32768.0f / m_fAdcGain1;
    m_fSignalLow = -(w2.value - 32768.0f) * m_fAdcFullScale1 / 32768.0f / m_fAdcGain1;
    m_fSignalSpan = std::fabs(m_fSignalHigh - m_fSignalLow);
}

void CRunEngine::ReadSingleChannelCorrelation(plat::DrawContext& dc, float x, bool reference)
{
    SendCommand(reference ? frame::MeasureImpedanceReference : frame::MeasureImpedanceChannel);
    const std::int64_t kept = m_iReplyLimitMs;
    ExpectReplyWithin(CorrelationSeconds(m_params));
    // The reference reading's sums are of the averaging count (slot 262), the others of a
    // quarter period's samples; neither has the extreme levels after them.
    const float quarter = static_cast<float>(m_params[reference ? kSlotCount : kSlotQuarter]);
    float q[4];
    for (float& value : q) {
        const RunRead r = ReadWord40Abortable(dc);
        ExpectReplyWithin(0);
        if (!r.Ok()) {
            m_iReplyLimitMs = kept;
            return;
        }
        value = ((r.value / x / quarter) - 32768.0f) * m_fAdcFullScale1 / 32768.0f / 4.0f;
    }
    m_fCorrDc = q[0] + q[1] + q[2] + q[3];
    m_fCorrInPhase1 = q[0] + q[1] - q[2] - q[3];
    m_fCorrQuad1 = q[0] - q[1] - q[2] + q[3];
    if (reference) {
        m_iReplyLimitMs = kept;
        return;
    }
    const RunRead w1 = ReadWordAbortable(dc);
    const RunRead w2 = w1.Ok() ? ReadWordAbortable(dc) : w1;
    m_iReplyLimitMs = kept;
    if (!w2.Ok())
        return;
    m_fSignalHigh = (w1.value - 32768.0f) * m_fAdcFullScale1 / 32768.0f;
    m_fSignalLow = (w2.value - 32768.0f) * m_fAdcFullScale1 / 32768.0f;
}

int CRunEngine::SelectDacRange(float peak)
{
    // Only the factor of the range chosen is used, so only that one is checked and written back;
    // ranges 0 and 1 have none.
    const int range = engine::imp::DacRangeForPeak(peak);
    if (range >= 2)
        CheckDacFactor(g_calibration.m_fDacRangeFactor[range - 2]);
    SetDacRange(range);
    return m_params[kSlotLinkOk];
}

void CRunEngine::SetTableStartLong()
{
    m_params[kSlotTableStart] = engine::imp::TableStartLong(m_params[kSlotAmplitudeStep], m_params[kSlotTableStart]);
}

void CRunEngine::SetTableStartShort()
{
    m_params[kSlotTableStart] = engine::imp::TableStartShort(m_params[kSlotAmplitudeStep], m_params[kSlotTableStart]);
}

void CRunEngine::SelectReferenceRanges()
{
    const std::array<int, 3> ranges = engine::imp::ReferenceRanges(m_fAmplitude);
    std::copy(ranges.begin(), ranges.end(), m_iRefRange);
}
