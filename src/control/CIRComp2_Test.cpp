// The iR compensation resistance test: Ru and the cell's time constant by the step method (the
// fitted current decay after a small potential step) or by the multi-sine method (twelve tones,
// impedance at the highest one), then the positive-feedback level raised step by step towards
// the requested level while the step response is watched for overshoot.
#include "control/CIRComp2.h"

#include "control/CTest19F.h"
#include "control/linefit.h"
#include "dataproc/fft.h"
#include "engine/runglobals.h"
#include "link/comport.h"
#include "link/instrumentstate.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/pump.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kHarmonic[CIRComp2::kTones] = { 99, 83, 68, 56, 47, 38, 32, 26, 22, 18, 15, 12 };
constexpr int kPhase[CIRComp2::kTones] = { 75, 282, 145, 211, 47, 345, 184, 258, 310, 106, 324, 12 };
// Amplitudes whose 0.1 mV and 0.01 mV digits exceed this run the step method.
constexpr int kStepSelector = 5;
// Readings per period of the multi-sine record.
constexpr int kMultiSinePoints = 512;
// Table points per period and their spacing (s).
constexpr int kTablePoints = 5120;
constexpr double kTableStep = 2e-7;
// The bound of the second multi-sine search: highest range step and number of changes.
constexpr int kSearchTopStep = 6;
constexpr int kSearchChanges = 12;
// The step method's largest reading (V) at its most sensitive step below which no decay is seen.
constexpr float kStepTooSmall = 0.025f;

constexpr const char* kNoResistance
    = "The iR test could not measure the cell resistance. Check the cell connections; iR compensation stays off.";
constexpr const char* kRangeTooSensitive
    = "The iR test cannot run at this sensitivity. Choose a lower sensitivity and test again.";

// A summed reading's mean as volts of the 10 V converter.
float Volts(float x)
{
    return (x - 32768.0f) / 32768.0f * 10.0f;
}

// Result of one part of the test.
enum Step { kDone = 1, kReadFailed = 0, kNoValue = -1 };

} // namespace

void CIRComp2::ExpectReplyWithin(double seconds)
{
    const double ms = CComLink::kReplyTimeoutMs + 2000.0 * std::max(seconds, 0.0);
    m_link.m_iReplyTimeoutMs = static_cast<int>(std::min(ms, 600000.0));
}

namespace {

// The wait cursor once more after the messages were pumped (a cursor of 0 was not given).
void ShowWaitCursor(int cursor)
{
    if (cursor != 0)
        plat::ShowCursor(cursor);
}

} // namespace

bool CIRComp2::ReadFailed() const
{
    return m_link.m_bReplyFailed != 0;
}

void CIRComp2::OnTest()
{
    if (!UpdateData(true))
        return;
    // The current-sensing resistance of the range in use must be finite for the level search.
    if (RangeScale(m_iTestRange) == 0.0f) {
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage(kRangeTooSensitive, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
        return;
    }
    m_link.m_iModel = m_iModel;
    if (!m_link.Handshake()) {
        ShowIrError(1);
        GotoControl(kIdTest);
        return;
    }
    // The wait cursor while the test measures (shown again after each step that pumps messages);
    // the normal cursor when it ends, whichever way.
    plat::WaitCursorScope waiting(m_hWaitCursor, m_hArrowCursor);
    if (g_calibration.m_fAdcOffset10V[0] == 0.0f) {
        CTest19F test;
        test.m_iInstrumentModel = m_iModel;
        test.m_hArrowCursor = m_hArrowCursor;
        test.m_hWaitCursor = m_hWaitCursor;
        test.ReadAdcCalibration();
        // The read refreshed the DAC offset factor: the test's offset words use it.
        TakeDacScale();
    }
    const float a = m_fStepAmplitude;
    const int selector = static_cast<int>((a + 0.000001f) * 100000.0f) % 100;
    const bool bySteps = selector > kStepSelector || m_iAccessoryMode == 3;
    m_iMethodUsed = bySteps ? 1 : 2;
    if (m_iKnockDrop)
        Send(35, 1000);

    // Common set-up: a step from -A/2 to A/2 around the test potential, compensation off.
    m_wFineDac = FineDacWord(-a / 2);
    m_wStepTo = FineDacWord(a / 2);
    Send(3, 50);
    SetOffsetDac(m_fTestE);
    Send(4, 50);
    m_wIrLevel = 0;
    Send(57, 50);
    m_wCompRange = 0;
    Send(46, 50);
    m_wPotFilter = 2;
    m_wConvStage = 0;
    m_wSigFilter = 1;
    Send(6, 50);
    m_iRetry = 0;
    Send(39, 50);
    m_wGainA = m_wGainB = m_wGainC = 0;
    Send(8, 50);
    Send(2, 50);
    if (m_iFourElectrodes) {
        m_wSwitch95 = 1;
        Send(95, 50);
    }

    int result = kDone;
    if (bySteps) {
        result = MeasureBySteps();
    } else {
        result = MeasureMultiSine();
        if (result == kDone) {
            m_fMeasuredR = std::fabs(m_fZReal[0]);
            m_fRcConstant = MultiSineRc(m_fMeasuredR, m_fZImag[11]);
        }
    }
    // A current that did not change (an open lead) leaves no finite resistance: nothing to
    // compensate.
    if (result == kDone && !(std::isfinite(m_fMeasuredR) && m_fMeasuredR > 0.0f && std::isfinite(m_fRcConstant)))
        result = kNoValue;
    if (result != kDone) {
        EndTest();
        m_iTestDone = 0;
        m_iCompNextRun = 0;
        m_fLevelReached = m_fCompR = m_fUncompR = 0.0f;
        ShowNextRunBox();
        if (result == kReadFailed)
            ShowIrError(1);
        else
            plat::ShowMessage(kNoResistance, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
        GotoControl(kIdTest);
        return;
    }
    ShowValue(kIdResistance, m_fMeasuredR, false);
    ShowValue(kIdRcConstant, m_fRcConstant, true);
    plat::PumpMessages();
    ShowWaitCursor(m_hWaitCursor);

    if (!SearchLevel()) {
        EndTest();
        ShowIrError(1);
        return;
    }
    ShowResults(true);
    m_iTestDone = 1;
    m_iCompNextRun = 1;
    SetCheck(kIdNextRun, 1);
    GotoControl(kIdTest);
    plat::Ui().Beep(plat::BeepKind::Default);
    EndTest();
}

void CIRComp2::EndTest()
{
    // The compensation range the test found stays for the document; the instrument's goes off.
    const int range = m_wCompRange;
    m_wCompRange = 0;
    Send(46, 50);
    m_wCompRange = range;
    m_wIrLevel = 0;
    Send(57, 50);
    Send(1, 0);
    m_link.m_iReplyTimeoutMs = CComLink::kReplyTimeoutMs;
}

// ---- Step method ------------------------------------------------------------------------------

void CIRComp2::SetStepRange(int r, int threshold, int search)
{
    if (r < threshold) {
        m_wRange = r;
        m_wGainC = 0;
    } else {
        m_wRange = r - 1;
        m_wGainC = 1;
    }
    m_wConvStage = std::clamp(5 - m_wRange, 0, 6);
    const int pause = search == 1 ? 0 : 10;
    Send(6, pause);
    Send(0, pause);
    Send(8, 50);
}

int CIRComp2::StepAcquire(int n, float samples, float scale, bool slow, float& g)
{
    Send(44, 0);
    const double dt = (65536 - m_wTimer) * 1e-8;
    ExpectReplyWithin(2.0 * samples * (n + 1) * dt * std::max(m_wCountA, 1));
    const float e = Volts(m_link.ReadWord24() / samples);
    float high = -1e30f;
    float low = 1e30f;
    for (int k = 0; k < n; ++k) {
        const float v = Volts(m_link.ReadWord24() / samples);
        high = std::max(high, v);
        low = std::min(low, v);
        m_fCurrent[k] = v;
    }
    if (ReadFailed())
        return kReadFailed;
    g = std::max(std::fabs(high), std::fabs(low));
    if (scale == 0.0f)
        return kDone;
    // The decay above the reference, in amperes.
    const float ref = e * scale;
    for (int k = 0; k < n; ++k) {
        float y = ref - m_fCurrent[k] * scale;
        if (y <= 0.0f)
            y = slow ? 1e-9f : -y;
        m_fCurrent[k] = y;
    }
    return kDone;
}

int CIRComp2::StepSearch(int& r, int search, int threshold)
{
    m_iLowered = 0;
    for (;;) {
        SetStepRange(r, threshold, search);
        float g = 0.0f;
        if (search == 1) {
            m_wCountA = 10;
            m_wSamples = 16;
            m_wReadings = 100;
            if (!StepAcquire(100, 16.0f, 0.0f, false, g))
                return kReadFailed;
        } else {
            m_wCountA = 10;
            m_wSamples = 256;
            m_wReadings = 1000;
            m_fCurrentScale = RangeScale(r);
            if (!StepAcquire(1000, 256.0f, m_fCurrentScale, false, g))
                return kReadFailed;
        }
        const float clip = search == 1 ? 3.0f : 9.0f;
        const float enough = search == 1 ? 0.15f : 0.25f;
        if (g > clip) {
            if (r == 0)
                return kDone;
            --r;
            m_iLowered = 1;
            continue;
        }
        if (g > enough || m_iLowered)
            return kDone;
        if (r >= 7) {
            // At the most sensitive step a response under a tenth of what the search wants is
            // no decay to fit (an open lead): the fit would give a resistance from noise.
            return search == 2 && g < kStepTooSmall ? kNoValue : kDone;
        }
        ++r;
    }
}

void CIRComp2::FitStepWindow(int n, double dt, float high, float low, int minWidth)
{
    // The window runs from where the decay has begun to where it is well under way; an index
    // whose search does not run keeps the previous window's value.
    const std::vector<float>& y = m_fCurrent;
    int m = 0;
    for (int k = 0; k <= n - 2; ++k) {
        if (y[k] > y[m])
            m = k;
    }
    int& j1 = m_iWindow1;
    int& j2 = m_iWindow2;
    for (int k = m + 4; k <= n - 2; ++k) {
        j1 = k;
        if (y[k] < high * y[m])
            break;
    }
    for (int k = j1 + 4; k <= n - 2; ++k) {
        j2 = k;
        if (y[k] < low * y[m])
            break;
    }
    if (j1 > n - 10 || j2 > n - 2) {
        j1 = n / 4;
        j2 = 3 * n / 4;
    }
    if (j2 - j1 < minWidth)
        j2 = j1 + minWidth;
    for (int k = 0; k < n; ++k) {
        m_fTime[k] = static_cast<float>((k + 1) * dt);
        m_fCurrent[k] = std::log(m_fCurrent[k]);
    }
    FitLine(j1, std::min(j2, n));
}

void CIRComp2::FitLine(int first, int end)
{
    const LineFit fit = FitStraightLine(m_fTime.data(), m_fCurrent.data(), first, end);
    m_fSlope = fit.slope;
    m_fIntercept = fit.intercept;
    m_fCorrelation = fit.correlation;
}

int CIRComp2::MeasureBySteps()
{
    m_wTimer = 65536 - 100;
    double dt = 1e-6;
    int r = 3;
    m_iWindow1 = m_iWindow2 = 0;
    if (!StepSearch(r, 1, 6))
        return kReadFailed;
    if (const int found = StepSearch(r, 2, 4); found != kDone)
        return found;
    FitStepWindow(1000, dt, 0.95f, 0.55f, 5);
    m_fMeasuredR = m_fStepAmplitude / std::exp(m_fIntercept);
    m_fRcConstant = std::fabs(1e6f / m_fSlope);

    // A slow cell: the decay again over a longer time on the same range; only RC is kept.
    if (m_fRcConstant > 2000.0f) {
        m_wCountA = 20;
        m_wSamples = 2;
        m_wReadings = 400;
        if (m_fRcConstant <= 20000.0f) {
            m_wTimer = 65536 - 500;
            dt = 5e-6;
        } else if (m_fRcConstant <= 200000.0f) {
            m_wTimer = 65536 - 5000;
            dt = 5e-5;
            m_wCountA = 50;
        } else {
            m_wTimer = 65536 - 50000;
            dt = 5e-4;
            m_wCountA = 200;
        }
        float g = 0.0f;
        if (!StepAcquire(400, 2.0f, m_fCurrentScale, true, g))
            return kReadFailed;
        FitStepWindow(400, dt, 0.8f, 0.25f, 10);
        m_fRcConstant = std::fabs(1e6f / m_fSlope);
    }
    plat::PumpMessages();
    ShowWaitCursor(m_hWaitCursor);
    return kDone;
}

// ---- Multi-sine method --------------------------------------------------------------------------

void CIRComp2::SelectRange(int r)
{
    m_fCurrentScale = RangeSensitivity(r);
    int word = 0;
    int a = 0, b = 0, c = 0;
    if (r <= 0) {
        word = 0;
    } else if (r == 1) {
        word = 1;
    } else if (r == 2) {
        word = 1;
        b = 1;
    } else if (r == 3) {
        word = 2;
        b = 1;
    } else if (r == 4) {
        word = 3;
        b = 1;
    } else if (r == 5) {
        word = 3;
        a = b = 1;
    } else if (r == 6) {
        word = 4;
        a = b = 1;
    } else {
        word = r - 3;
        a = b = c = 1;
    }
    m_wRange = word;
    m_wGainA = a;
    m_wGainB = b;
    m_wGainC = c;
    SetSwitchBits(word, a, b, c);
    plat::SleepMs(20);
}

int CIRComp2::SelectPotentialGain()
{
    const double x = 7.0 * m_fStepAmplitude;
    int gain = 1;
    if (x <= 0.02) {
        m_wPotGainA = 1;
        m_wPotGainB = 1;
        gain = 100;
    } else if (x <= 0.2) {
        m_wPotGainA = 0;
        m_wPotGainB = 1;
        gain = 10;
    } else {
        m_wPotGainA = 0;
        m_wPotGainB = 0;
    }
    m_wPotGainC = 0;
    Send(123, 100);
    return gain;
}

int CIRComp2::MultiSineAcquire(bool trace, float& vaMax, float& vaMin)
{
    const float gain = static_cast<float>(SelectPotentialGain());
    const float divisor = (m_fSampleCount - 1.0f) * static_cast<float>(m_wTableParam);
    Send(56, 0);
    if (trace) {
        DebugTrace("runsens=%.0e  uiSens=%d, uiGain0=%d, uiGain1=%d, uiGain2=%d \n",
                   static_cast<double>(m_fCurrentScale),
                   m_wRange,
                   m_wGainA,
                   m_wGainB,
                   m_wGainC);
    }
    // Every reading sums the samples of `divisor` periods of the waveform table.
    ExpectReplyWithin(divisor * kTablePoints * kTableStep);
    vaMax = -1e30f;
    vaMin = 1e30f;
    for (int n = 0; n < kMultiSinePoints; ++n) {
        const float va = Volts(m_link.ReadDword() / divisor);
        const float vb = Volts(m_link.ReadDword() / divisor);
        m_fReal[n] = -va * m_fCurrentScale / g_calibration.m_fAdcGain10V[0];
        m_fImag[n] = 0.0f;
        m_fReal[1024 + n] = vb / gain / g_calibration.m_fAdcGain10V[1];
        vaMax = std::max(vaMax, va);
        vaMin = std::min(vaMin, va);
    }
    return ReadFailed() ? kReadFailed : kDone;
}

float CIRComp2::MultiSineRc(float ru, float imag)
{
    const float c = std::fabs(1.0f / (kHarmonic[kTones - 1] * 976.5625f * 6.2831855f * imag));
    return std::fabs(ru * c * 1e6f);
}

int CIRComp2::MeasureMultiSine()
{
    // The DAC range that holds eight tone amplitudes with the finest step.
    const float a = m_fStepAmplitude / 0.7071068f / 10.0f;
    // The full-scale factor of DAC range 2 or 3, taken as 1 when it is outside 0.9..1.1.
    const auto factor = [](int r) {
        float& f = g_calibration.m_fDacRangeFactor[r - 2];
        if (f < 0.9 || f > 1.1)
            f = 1.0f;
        return f;
    };
    int range = 1;
    float q = 0.0001f;
    if (8.0 * a > 3.2767) {
        range = 0;
        q = 0.0002f;
    } else if (8.0 * a > 0.58) {
        range = 1;
    } else if (8.0 * a > 0.089) {
        range = 2;
        q = factor(2) * 0.65535f / 32768.0f;
    } else if (8.0 * a > 0.045) {
        range = 3;
        q = factor(3) * 0.1f / 32768.0f;
    }
    m_wDacRange = range;
    Send(74, 3);

    // The waveform table: one period of the twelve tones, sent as one block.
    m_wPoints = kTablePoints + 1;
    m_wTableParam = 0;
    // The A.C. voltammetries' table in the instrument is overwritten.
    g_heldSineTable = {};
    Send(23, 0);
    std::vector<std::uint8_t> block;
    block.reserve(10260);
    for (int n = 0; n < 5130; ++n) {
        float s = 0.0f;
        for (int k = 0; k < kTones; ++k)
            s += a * std::sin(static_cast<float>(n * kHarmonic[k]) * 0.0012271845f + kPhase[k] * 0.017453292f);
        const auto w = static_cast<std::uint16_t>(static_cast<int>(32768.0f - s / q + 0.001f));
        block.push_back(static_cast<std::uint8_t>(w & 0xFF));
        block.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    if (m_bLinkOk)
        (void)g_hComPort.Write(block.data(), static_cast<int>(block.size()));
    ExpectReplyWithin(1.0);
    (void)m_link.ReadByte();
    for (const int points : { 2, 4 }) {
        m_wPoints = points;
        m_wTableParam = points == 2 ? 65534 : 32766;
        Send(23, 0);
        std::vector<std::uint8_t> flat;
        for (int n = 0; n < points; ++n) {
            flat.push_back(0x00);
            flat.push_back(0x80);
        }
        if (m_bLinkOk)
            (void)g_hComPort.Write(flat.data(), static_cast<int>(flat.size()));
        (void)m_link.ReadByte();
    }
    if (ReadFailed())
        return kReadFailed;
    plat::SleepMs(10);

    m_wFineDac = FineDacWord(0.0f);
    Send(3, 10);
    SetOffsetDac(m_fTestE);
    Send(4, 10);
    SetOffsetDac(m_fTestE);
    m_wModeE2 = 1;
    Send(5, 2);
    int r = 3;
    SelectRange(r);
    Send(2, 50);
    m_wTimer = 65536 - 20;
    m_wAux1 = 0;
    m_wReadings = 0;
    m_wPoints = kMultiSinePoints;
    m_wPotFilter = 1;
    m_wConvStage = 0;
    m_wSigFilter = 1;
    Send(6, 10);

    // Search 1: a few summed samples, the range raised until the current shows.
    float vaMax = 0.0f, vaMin = 0.0f;
    int lowered = 0;
    int changes = 0;
    const auto limit = [](float v, int step) { return step == 0 ? v / 20.0f : (step == 1 ? v / 2.0f : v); };
    m_fSampleCount = 4.0f;
    m_dwSum = 3;
    m_wTableParam = 1;
    for (;;) {
        SelectRange(r);
        if (!MultiSineAcquire(false, vaMax, vaMin))
            return kReadFailed;
        if (vaMax > limit(2.4f, r) || vaMin < -limit(2.4f, r)) {
            if (r == 0)
                break;
            --r;
            ++changes;
            lowered = 1;
            continue;
        }
        if (vaMax > limit(0.2f, r) || vaMin < -limit(0.2f, r))
            break;
        if (lowered || changes >= kSearchChanges || r >= kSearchTopStep)
            break;
        ++r;
        ++changes;
    }

    // Search 2: the full sums, the range moved until the current fills the converter. Bounded
    // like search 1: a signal too small at the top step, or one that swings between two steps,
    // ends the test.
    m_fSampleCount = 256.0f;
    m_dwSum = 254;
    m_wTableParam = 4;
    changes = 0;
    for (;;) {
        if (!MultiSineAcquire(true, vaMax, vaMin))
            return kReadFailed;
        if (vaMax < 2.45f && vaMin > -2.45f && vaMax - vaMin < 0.2f) {
            if (r >= kSearchTopStep || changes >= kSearchChanges)
                return kNoValue;
            SelectRange(++r);
            ++changes;
            continue;
        }
        if (vaMax > limit(2.4f, r) || vaMin < -limit(2.4f, r)) {
            if (r == 0)
                break;
            if (changes >= kSearchChanges)
                return kNoValue;
            SelectRange(--r);
            ++changes;
            continue;
        }
        break;
    }

    // Current and potential at each tone; Z = E / I.
    float ir[kTones], ii[kTones];
    ComplexFft(kMultiSinePoints);
    for (int k = 0; k < kTones; ++k) {
        const int bin = static_cast<int>(kHarmonic[k] + 0.001f);
        ir[k] = m_fReal[bin];
        ii[k] = m_fImag[bin];
    }
    for (int n = 0; n < kMultiSinePoints; ++n) {
        m_fReal[n] = m_fReal[1024 + n];
        m_fImag[n] = 0.0f;
    }
    ComplexFft(kMultiSinePoints);
    for (int k = 0; k < kTones; ++k) {
        const int bin = static_cast<int>(kHarmonic[k] + 0.001f);
        const float er = m_fReal[bin];
        const float ei = m_fImag[bin];
        const float d = ir[k] * ir[k] + ii[k] * ii[k];
        m_fZReal[k] = (er * ir[k] + ei * ii[k]) / d;
        m_fZImag[k] = (ei * ir[k] - er * ii[k]) / d;
    }
    SetSwitchBits(m_wRange, 0, 0, 0);
    m_wDacRange = 1;
    Send(74, 0);
    return kDone;
}

void CIRComp2::ComplexFft(int n)
{
    (void)dataproc::ComplexFft(m_fReal, m_fImag, n);
}

// ---- Level search -------------------------------------------------------------------------------

int CIRComp2::SearchLevel()
{
    const float a = m_fStepAmplitude;
    const float ru = m_fMeasuredR;
    const float target = m_fCompLevel;
    m_wFineDac = FineDacWord(-a / 2);
    m_wStepTo = FineDacWord(a / 2);
    Send(3, 50);
    const float s = RangeScale(m_iTestRange);
    const float rf = std::fabs(1.0f / s);
    float e = 0.0f;
    if (ru * target / 100.0f > rf / 10.0f) {
        m_wCompRange = 1;
        e = ru / rf * 10.0f;
    } else {
        m_wCompRange = 0;
        e = ru / rf * 100.0f;
    }
    m_wRange = m_iTestRange;
    m_wPotFilter = 2;
    m_wConvStage = std::clamp(5 - m_wRange, 0, 6);
    m_wSigFilter = 1;
    Send(6, 0);
    Send(0, 50);
    m_wGainA = m_wGainB = m_wGainC = 0;
    Send(8, 50);
    Send(46, 50);

    // The compensated part of Ru at level L, and the rest.
    const auto share = [&](float level) {
        float comp = e * level / 100.0f / 10.0f * rf;
        if (m_wCompRange == 0)
            comp /= 10.0f;
        m_fCompR = comp;
        m_fUncompR = std::max(ru - comp, 0.0f);
    };
    float level = 0.0f;
    float remembered = -1.0f;
    float g = 0.0f;
    bool remeasure = false;
    for (;;) {
        if (!remeasure) {
            level += level < 80.0f ? 5.0f : (level < 90.0f ? 2.0f : 1.0f);
            level = std::min(level, target);
            g = e * level / 100.0f;
            if (g > 10.0f) {
                g = 9.999f;
                level = 9.999f / e * 100.0f;
                plat::ShowMessage("Maximum compensation is limited due to Ru > Rf", "Information");
            }
            SetIrLevel(g);
            Send(57, 50);
            if (m_fRcConstant < 1000.0f)
                m_wTimer = 65536 - 500;
            else if (m_fRcConstant > 1000.0f && m_fRcConstant <= 10000.0f)
                m_wTimer = 65536 - 5000;
            else if (m_fRcConstant > 10000.0f)
                m_wTimer = 65536 - 50000;
            m_wCountA = 25;
            m_wSamples = 1;
            m_wReadings = 500;
        }
        remeasure = false;
        Send(45, 0);
        ExpectReplyWithin(2.0 * m_wReadings * (65536 - m_wTimer) * 1e-8 * m_wCountA);
        const float ia = Volts(m_link.ReadWord()) * s;
        const float ib = Volts(m_link.ReadWord()) * s;
        const float ic = Volts(m_link.ReadWord()) * s;
        if (ReadFailed())
            return 0;
        const float d1 = ia - ic;
        const float d2 = ia - ib;
        if (d2 / d1 > 0.0f || std::fabs(d2) / std::fabs(d1) < m_fOvershoot / 100.0f) {
            SetText(kIdCompLevelShown, plat::Format("%.1f   ", level));
            m_fLevelReached = level;
            share(level);
            SetText(kIdUncompShown, plat::Format(ru > 500.0f ? "%.1f" : "%.2f", m_fUncompR));
            plat::PumpMessages();
            ShowWaitCursor(m_hWaitCursor);
            if (target > level && g < 9.99)
                continue;
            break;
        }
        // Overshoot: measure once more with the retry switch, then step back.
        if (!m_iRetry) {
            m_iRetry = 1;
            Send(38, 50);
            remembered = level;
            remeasure = true;
            continue;
        }
        if (level == remembered) {
            m_iRetry = 0;
            Send(39, 0);
        }
        level -= level < 80.0f ? 5.0f : (level < 90.0f ? 2.0f : 1.0f);
        level = std::max(level, 0.0f);
        break;
    }
    m_fLevelReached = level;
    share(level);
    return 1;
}
