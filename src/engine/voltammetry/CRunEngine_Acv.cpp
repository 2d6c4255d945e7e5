// A.C., second-harmonic A.C. and Fourier-transform A.C. voltammetry. A.C.: the potential steps from Init E to Final E while the
// instrument plays a sine table on the fine DAC at every step and returns four quarter-period
// sums of the current with its extremes; the in-phase and quadrature currents of the fundamental
// (or of the second harmonic) and their magnitude make three curves. The loop can search the
// current gain point by point and null the DC current with the bias DAC. The sine table stays in
// the instrument between runs and is sent again when its amplitude code differs or when it is not
// the table this program last sent for the run's technique and period.
// Fourier-transform: a slow ramp on the offset DAC under a large sine from a 512-word table, the
// current stored as sampled, a fixed number of samples a period; the harmonics are found later.
#include "datafile/techniqueids.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kSlotAmplitudeCode = 214;
constexpr int kSlotBiasActive = 260;
constexpr int kSlotTableLength = 267; ///< the table's length during an upload
constexpr int kSlotTableOffset = 268; ///< its address during an upload
constexpr int kSlotAutoGain = 269;
constexpr int kSlotHarmonic = 270;
constexpr int kSlotConversions = 292;
constexpr int kSlotSlowTick = 293;
constexpr int kSlotFastTick = 294;
constexpr int kSlotTableStep = 296;
constexpr int kSlotGain1 = 191;
constexpr int kSlotGain2 = 192;
constexpr int kSlotGain3 = 193;
// Extra table words played past a period, and the converter's time per conversion.
constexpr int kTableTail = 100;
constexpr double kConversion = 2e-6;
// A tick below this runs the timer five ticks at once.
constexpr double kFiveTickBound = 4e-7;
constexpr float kPi = 3.1415927f;

// Host bytes between the points of a run.
constexpr int kNextPoint = 0;
constexpr int kChangeGain = 1;

int Trunc(double v)
{
    return static_cast<int>(std::trunc(v));
}

} // namespace

bool CRunEngine::LoadSineTable(
    plat::DrawContext& dc, int period, int words, float peak, int tailAddress, int tailWords, bool wipeAfterUpload)
{
    // The amplitude code of the table the instrument holds, as the signed word it was sent as.
    // It answers at once (the reply margin alone), and its answer is read as the set-up's are:
    // the run has not started, so no remaining time is shown for it.
    SendCommand(frame::QueryAmplitude);
    if (m_params[kSlotLinkOk] == 0)
        return false;
    const std::int64_t kept = m_iReplyLimitMs;
    ExpectReplyWithin(0);
    const RunRead held = ReadFromLink(dc, 2);
    m_iReplyLimitMs = kept;
    if (!held.Ok())
        return false;
    const int code = static_cast<std::int16_t>(static_cast<std::uint16_t>(Trunc(held.value + 0.1)));
    const int wanted = static_cast<std::int16_t>(m_params[kSlotAmplitudeCode]);
    // The code alone does not tell a table of another length or technique with the same
    // amplitude: the table is kept only when it is the one this program last sent for this kind
    // of run.
    const HeldSineTable table{ m_iTechnique, period, wanted };
    if (code == wanted && g_heldSineTable == table)
        return true;

    // On the line below the status line, where the checks of a run show.
    ShowStatus(dc, RunStatusField::Checking, "Transmitting...  ");
    for (int k = 0; k < 600; ++k)
        PumpMessages();
    std::vector<std::uint16_t> sine(static_cast<std::size_t>(words));
    for (int k = 0; k < words; ++k) {
        const float w = peak * std::sin(2 * kPi * static_cast<float>(k) / static_cast<float>(period)) / m_fDacStep
            + 32768.0f + 0.001f;
        sine[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(std::clamp(Trunc(w), 0, 65535));
    }
    const std::vector<std::uint16_t> rest(static_cast<std::size_t>(tailWords), 0x8000);
    if (!SendTableWords(dc, words, 0, sine.data(), words) || !SendTableWords(dc, tailWords, tailAddress, rest.data(), tailWords))
        return false;
    g_heldSineTable = table;
    if (wipeAfterUpload)
        ShowStatus(dc, RunStatusField::Checking, std::string(40, ' '));
    return true;
}

int CRunEngine::RunAcv(plat::DrawContext& dc)
{
    const bool second = m_iTechnique == tech::SHACV;
    const float f0 = m_fFrequency;
    bool bias = false;
    switch (m_iIBias) {
    case 1:
        bias = f0 < 1;
        break;
    case 2:
        bias = f0 < 100;
        break;
    case 3:
        bias = true;
        break;
    default:
        break;
    }
    const int length = second ? (f0 > 50 ? 1000 : 5000) : (f0 > 100 ? 500 : 5000);
    SelectDacRange(m_fAmplitude);
    SleepMs(3);

    const bool down = m_fFinalE < m_fInitE;
    const float interval = down ? -m_fIncrE : m_fIncrE;
    // The data keep the potential step between their points as their sample interval, as the
    // pulse voltammetries do: the peak search and the derivatives take their x step from it.
    m_fSampleInterval = interval;
    const float c = down ? -m_fAmplitude : m_fAmplitude;
    m_params[kSlotAmplitudeCode] = Trunc(c * 10000.0f + 0.1f);
    // Every return from here on leaves the bias DAC at 0 V.
    const auto end = [this](int result) {
        SetAuxDac(0);
        return result;
    };
    if (!LoadSineTable(dc, length, length + kTableTail, c, 32766, 4, false))
        return end(0);
    // Below 10 Hz the line of the upload is wiped, whether a table went out or not.
    if (f0 < 10.001f)
        ShowStatus(dc, RunStatusField::Checking, std::string(40, ' '));

    m_params[kSlotTableStep] = 5;
    m_params[kSlotHarmonic] = second ? 1 : 0;
    m_params[kSlotTableOffset] = second ? length / 5 / 8 : length / 5 / 4;
    m_params[kSlotTableLength] = length / 5;
    const int cycles = std::clamp(Trunc((m_fPulsePeriod - 0.05f) * f0), 1, 65535);

    // The table's tick, in double precision: at 5000 Hz on 500 words (and 2500 Hz on 1000) it is
    // exactly 0.4 us, which a single-precision quotient puts just below and so on the five-tick
    // side of the bounds. Above 5 kHz the timer runs five ticks at once, and the frequency
    // becomes the one the timer really makes.
    const double tick = 1.0 / f0 / length;
    if (f0 >= 5000.1f) {
        SetSamplingTimer(static_cast<float>(5 * tick));
        m_fFrequency = static_cast<float>(
            Trunc(1e8 / (65536.0 - m_params[kSlotTimerCounter]) * 5.0 / length + 0.01));
    } else {
        SetSamplingTimer(static_cast<float>(tick));
        if (f0 > 100)
            m_fFrequency = static_cast<float>(Trunc(1e8 / (65536.0 - m_params[kSlotTimerCounter]) / length + 0.01));
    }
    const int conversions = Trunc(std::min(tick / kConversion, 256.0) + 0.00001);
    const bool fastTick = tick < kConversion;
    m_params[kSlotConversions] = conversions;
    m_params[kSlotSlowTick] = fastTick ? 0 : 1;
    m_params[kSlotFastTick] = fastTick ? (tick < kFiveTickBound ? 0 : 1) : 0;
    const float samples = fastTick ? static_cast<float>(cycles) : static_cast<float>(conversions * 5 * cycles);
    m_fSamplesPerPoint = samples;
    if (tick < kFiveTickBound)
        SetSamplingTimer(static_cast<float>(5 * tick));

    const int points = std::max(0, Trunc(std::fabs((m_fFinalE - m_fInitE) / interval) + 0.001f));
    m_params[kSlotPoints] = points;
    SetScaledStepCode32(interval);
    m_params[kSlotAutoGain] = m_iAutoSens ? 1 : 0;
    if (m_iAutoSens)
        m_fYFullScale1 = 1e-10f;
    m_params[kSlotBiasActive] = bias ? 1 : 0;
    if (second)
        m_fYFullScale1 /= 10;
    if (!PointsFitDataLength(points, 3))
        return end(0);
    DrawSweepAxes(dc);

    if (!PrepareCell(dc, true))
        return end(0);

    // The current range: a gain search from index 3, or the Sensitivity with the accessory asked
    // for again.
    int gain = 3;
    if (m_iAutoSens) {
        m_params[kSlotRange1] = 3;
    } else {
        m_iAccessoryCode = ReadHardwareCode();
        gain = m_iSensIndex + 1;
    }
    ApplyImpedanceRange(gain, m_fFrequency);

    // The start block carries the cycles a point in its segments word.
    const float segments = m_fSegments;
    m_fSegments = static_cast<float>(cycles);
    StartAcquisition(dc, frame::StartAcv);
    m_fSegments = segments;
    ExpectReplyWithin(m_fPulsePeriod);
    std::uint32_t deadline = plat::TickCount() + static_cast<std::uint32_t>(m_fPulsePeriod * 1000);
    float z = 0;

    const int third = BoundToBuffers(m_iDataLength, 1) / 3;
    const int quarter = m_params[kSlotTableLength] / 4;
    const float fullScale = m_fAdcFullScale1;
    const float sign = m_bCathodicPositive ? 1.0f : -1.0f;
    int retries = 0;
    bool lowered = false;
    // A reader that saw Stop (or lost the link) ends the run without the closing ESC pair.
    bool readerEnded = false;
    for (int i = 0; i < points; ++i) {
        const float x = m_fInitE + static_cast<float>(i + 1) * interval;
        m_pX[i] = x;
        // The four quarter sums, then the highest and lowest sample.
        float sums[4] = {};
        float high = 0;
        float low = 0;
        bool complete = true;
        for (int k = 0; k < 4 && complete; ++k) {
            const RunRead r = ReadWord40Abortable(dc);
            complete = r.Ok();
            sums[k] = r.value;
        }
        for (float* word : { &high, &low }) {
            if (!complete)
                break;
            const RunRead r = ReadWordAbortable(dc);
            complete = r.Ok();
            *word = r.value;
        }
        if (!complete) {
            readerEnded = true;
            break;
        }
        float a[4] = {};
        for (int k = 0; k < 4; ++k)
            a[k] = (sums[k] / samples / static_cast<float>(quarter) - 32768.0f) * fullScale / 32768.0f / 4.0f;
        float inPhase = -m_fCurrentScale * (a[0] + a[1] - a[2] - a[3]);
        float quadrature = -m_fCurrentScale * (a[0] - a[1] - a[2] + a[3]);
        const float dc0 = a[0] + a[1] + a[2] + a[3];
        if (m_fFrequency > 5001) {
            high *= 65536.0f / samples;
            low *= 65536.0f / samples;
        }
        const float pmax = (high - 32768.0f) * fullScale / 32768.0f;
        const float pmin = (low - 32768.0f) * fullScale / 32768.0f;

        if (m_iAutoSens) {
            // Too large: one gain step down and the point again, unless at the least gain.
            const float upper = gain == 1 ? 4.5f : 9.0f;
            if (pmax > upper || pmin < -upper) {
                if (gain != 1) {
                    --gain;
                    lowered = true;
                    ++retries;
                    SelectImpedanceGainStages(gain, m_fFrequency);
                    WriteRawByte(kChangeGain);
                    WriteRawByte(m_params[kSlotSwitchBits]);
                    --i;
                    continue;
                }
            } else {
                float lower = m_params[kSlotInputRange1] == 1 ? 0.6f : 0.15f;
                if (gain == 1)
                    lower /= 2;
                const bool accept = pmax > lower || pmin < -lower || (bias && std::fabs(z) > 0.99) || lowered
                    || retries >= 6 || gain >= 9;
                if (!accept) {
                    ++gain;
                    ++retries;
                    SelectImpedanceGainStages(gain, m_fFrequency);
                    if (std::fabs(z) > 0.5f) {
                        // The bias takes part of the range: a gain stage in place of a range step.
                        for (const int slot : { kSlotGain3, kSlotGain2 }) {
                            if (m_params[slot] == 0) {
                                m_params[slot] = 1;
                                --m_params[kSlotRange1];
                                break;
                            }
                        }
                    }
                    m_params[kSlotSwitchBits] = 64 * m_params[kSlotGain3] + 32 * m_params[kSlotGain2]
                        + 16 * m_params[kSlotGain1] + m_params[kSlotRange1];
                    SleepMs(2);
                    WriteRawByte(kChangeGain);
                    WriteRawByte(m_params[kSlotSwitchBits]);
                    --i;
                    continue;
                }
            }
            WriteRawByte(kNextPoint);
            retries = 0;
            lowered = false;
        }
        if (bias) {
            // The DC part of the current nulled through the bias DAC.
            WriteRawByte(kChangeGain);
            float g = dc0;
            for (const int slot : { kSlotGain1, kSlotGain2, kSlotGain3 }) {
                if (m_params[slot] == 1)
                    g /= 10;
            }
            z = std::clamp(z - g, -10.0f, 10.0f);
            SetAuxDacWord(-z);
            WriteWord(m_params[kSlotAuxDac]);
            SleepMs(5);
        }
        // The sample period, then the next point.
        while (static_cast<std::int32_t>(plat::TickCount() - deadline) < 0 && m_params[kSlotAborted] == 0) {
            PumpMessages();
            SleepMs(1);
        }
        deadline = plat::TickCount() + static_cast<std::uint32_t>(m_fPulsePeriod * 1000);
        WriteRawByte(kNextPoint);

        inPhase *= sign;
        quadrature *= sign;
        const float y = std::sqrt(inPhase * inPhase + quadrature * quadrature);
        m_pY[third + i] = inPhase;
        m_pY[2 * third + i] = quadrature;
        m_pY[i] = y;
        for (const float* value : { &m_pX[i], &m_pY[i], &inPhase, &quadrature })
            AppendRetrieveRecord(value);
        AutoScaleY(dc, y);
        if ((pmax > m_fOverflowLevel1 || pmin < -m_fOverflowLevel1)) {
            if (m_params[kSlotOverflow1] != 1)
                plat::Ui().Beep(plat::BeepKind::Default);
            m_params[kSlotOverflow1] = 1;
            ShowNotice(dc,
                       RunStatusField::Line2,
                       plat::Format("Point %d Overflow!  fMax = %.3f  fMin = %.3f  adcov = %.3f ",
                                    i,
                                    pmax,
                                    pmin,
                                    m_fOverflowLevel1),
                       "Overflow!");
        }
        ShowStatus(dc,
                   RunStatusField::Line1,
                   m_iAutoSens ? plat::Format("E = %+.3fV  i = %+.3eA  AutoSens = %4.0e     ", x, y, m_fCurrentScale)
                               : plat::Format("E = %+.3fV  i = %+.3eA      ", x, y));
        PlotStoredPoint(dc, i);
        m_iPointCount = i + 1;
        if (CheckStopPause(dc) == 1)
            break;
        if (g_iReplotRequest)
            Replot(dc);
        if (CheckAbortLevel(pmax * m_fCurrentScale) != 0)
            break;
    }
    // The closing pair goes out after Stop and a protection level too, which sent theirs.
    if (!readerEnded)
        SendEscapePair(m_iEscWaitMs);

    // The last potential no further than Final E, then the three curves one after the other.
    const int n = m_iPointCount;
    if (n > 0) {
        float& last = m_pX[n - 1];
        if ((!down && last > m_fFinalE) || (down && last < m_fFinalE))
            last = m_fFinalE;
        for (int k = 0; k < n; ++k) {
            m_pX[n + k] = m_pX[k];
            m_pY[n + k] = m_pY[third + k];
        }
        for (int k = 0; k < n; ++k) {
            m_pX[2 * n + k] = m_pX[k];
            m_pY[2 * n + k] = m_pY[2 * third + k];
        }
    }
    return end(1);
}

int CRunEngine::RunFtacv(plat::DrawContext& dc)
{
    // The table steps per sample, the ramp step per sample on the offset DAC, the table's tick.
    const float perSine = m_fRunTime;
    const int total = static_cast<int>(m_fTotalPoints);
    const float segments = std::trunc(m_fSegments2) >= 2 ? 2.0f : 1.0f;
    const int step = std::max(1, Trunc(512.0f / perSine));
    // The dialog's lists give a power of two of table steps a sample; a macro's or a file's value
    // may not, and would play no whole sine.
    if (total <= 0 || (step & (step - 1)) != 0) {
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage(total <= 0 ? "Total Data Points must be greater than 0."
                                     : "Data Points Per Sine must be 4, 8, 16, 32, 64, 128 or 256.",
                          "Error",
                          plat::MsgButtons::Ok,
                          plat::MsgIcon::Error);
        return RefuseRun();
    }
    if (!PointsFitDataLength(total, 1))
        return 0;
    const int log2Step = static_cast<int>(std::lround(std::log2(static_cast<double>(step))));
    m_params[kSlotConversions] = step / 2;
    m_params[kSlotSlowTick] = log2Step;
    const float o = (m_fFinalE - m_fInitE) * segments / static_cast<float>(total);
    m_fSampleInterval = o;
    m_fScanRate = std::fabs(o) * 512.0f * m_fFrequency;
    // The segments the run makes, which the presentation of its data reads; the entered count
    // says them too, so that a count the run cannot make (a macro's cl:3) is not kept beside them.
    m_fSegments = m_fSegments2 = segments;
    const float tick = 1.0f / (512.0f * m_fFrequency);
    const auto ramp = static_cast<std::int64_t>(std::trunc(o / (10.0f / 32768.0f) * 65536.0f));
    const auto code = static_cast<std::uint32_t>(ramp);
    m_params[kSlotStepCodeLow] = static_cast<std::int32_t>(code & 0xFFFF);
    m_params[kSlotStepCodeHigh] = static_cast<std::int32_t>(code >> 16);
    SelectDacRange(m_fAmplitude);
    SleepMs(3);
    m_params[kSlotAmplitudeCode] = Trunc(m_fAmplitude * 11000.0f + 0.1f);

    if (!LoadSineTable(dc, 512, 612, m_fAmplitude, 65535, 2, true))
        return 0;

    SetSamplingTimer(tick);
    m_params[kSlotTableLength] = 512;
    m_params[kSlotTableOffset] = step * (total / static_cast<int>(segments) / 512);
    m_params[kSlotPoints] = total;
    m_params[kSlotAutoGain] = static_cast<float>(step) * tick >= 0.000333f ? 1 : 0;
    SetAveragingPow2(tick - 0.00001f);
    m_fSamplesPerPoint = 1.0f;
    DrawSweepAxes(dc);
    SetPotentials(0, m_fInitE);

    if (!PrepareCell(dc, true))
        return 0;
    int gain = 3;
    if (!m_iAutoSens) {
        m_iAccessoryCode = ReadHardwareCode();
        gain = m_iSensIndex + 1;
    }
    ApplyImpedanceRange(gain, m_fFrequency);

    const float period = static_cast<float>(step) * tick; // seconds between samples
    m_fExpectedDuration = static_cast<float>(total) * period;
    StartAcquisition(dc, frame::StartFtacv);
    ExpectReplyWithin(period);

    const int half = total / 2;
    for (int i = 0; i < total; ++i) {
        const bool back = segments == 2.0f && i > half;
        const float e = back ? m_fFinalE - static_cast<float>(i - half) * o : m_fInitE + static_cast<float>(i) * o;
        m_pX[i] = e;
        const RunRead r = ReadWordAbortable(dc);
        if (!r.Ok())
            return 1;
        const float v = ReadingToVolts(r.value, 1.0f, 1) / m_fAdcGain1;
        if (std::fabs(v) > m_fOverflowLevel1) {
            if (m_params[kSlotOverflow1] != 1)
                plat::Ui().Beep(plat::BeepKind::Default);
            m_params[kSlotOverflow1] = 1;
            ShowNotice(dc,
                       RunStatusField::Line2,
                       plat::Format("Point %d Overflow!  f1=%.3f   adcov=%.3f ", i + 1, v, m_fOverflowLevel1),
                       "Overflow!");
        }
        const float y = -m_fCurrentScale * v;
        m_pY[i] = y;
        AppendRetrieveRecord(&m_pX[i]);
        AppendRetrieveRecord(&m_pY[i]);
        AutoScaleY(dc, y);
        // The point's time: its index times the sample period.
        ShowStatus(dc,
                   RunStatusField::Line1,
                   plat::Format("time=%.4e  E = %+.3fV  i = %+.3eA      ", static_cast<float>(i) * period, e, y));
        PlotStoredPoint(dc, i);
        m_iPointCount = i + 1;
        if (CheckStopPause(dc) == 1)
            break;
        if (g_iReplotRequest)
            Replot(dc);
        if (CheckAbortLevel(y) != 0)
            break;
    }
    // The closing pair goes out after Stop and a protection level too, which sent theirs; a
    // reader that saw Stop has returned above without it.
    SendEscapePair(m_iEscWaitMs);
    return 1;
}
