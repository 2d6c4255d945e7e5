// The services every impedance measurement shares: the DC-offset compensation, the potential
// channel's gain, the current converter's filter, the current range with its gain stages, and
// the magnitude and phase of the newest point.
#include "dataproc/CDataMath.h"
#include "engine/CRunEngine.h"
#include "engine/impedance/gainstages.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTechImpedance = 14;
constexpr int kSlotG0 = kSlotTempFilter1; // the gain stages of the current channel, 191..193
constexpr int kAccessoryLowCurrent = 22;
constexpr int kAccessoryBooster = 3;
// The auxiliary DAC reaches +-10 V.
constexpr float kAuxDacLimit = 10.0f;
constexpr float kPi = 3.1415927f;

} // namespace

void CRunEngine::CompensateDcOffset()
{
    if (!m_bDcCompensation)
        return;
    // One reading of the current channel's level over a mains cycle (command 7), in volts at the
    // converter; false when it did not come.
    auto level = [&](float& v) {
        SetLineCycleSamples();
        m_params[kSlotReadChannel] = 1;
        SendCommand(frame::ReadSum);
        const float sum = m_link.ReadDword();
        if (sum < 0.0f)
            return false;
        v = ReadingToVolts(sum, static_cast<float>(m_params[kSlotReadSamples]), 1) / m_fAdcGain1;
        return true;
    };
    float v = 0;
    if (m_bBiasDone) {
        if (!level(v) || std::fabs(v) < 0.5f)
            return;
    }
    m_bBiasDone = 1;
    int r = m_params[kSlotRange1];
    int g0 = m_params[kSlotG0];
    int g1 = m_params[kSlotG0 + 1];
    int g2 = m_params[kSlotG0 + 2];
    SetAuxDac(0.0f);
    SetSwitchBits(r, 0, 0, 0);
    SleepMs(10);
    const float limit = m_fFrequency >= 10000.0f ? 2.5f : 9.9f;
    // Out of limit: one decade less sensitive at a time. At range code 0 or 1 no step is left:
    // the last reading stands as the bias. A reading that does not come leaves no bias.
    bool read = level(v);
    while (read && std::fabs(v) > limit && r > 1) {
        if (g0) {
            g0 = 0;
        } else if (g1) {
            g1 = 0;
        } else {
            --r;
            m_iMaxImpRange = r;
            m_bRangeReduced = 1;
        }
        m_fCurrentScale *= 10.0f;
        m_params[kSlotRange1] = r;
        m_params[kSlotG0] = g0;
        m_params[kSlotG0 + 1] = g1;
        m_params[kSlotG0 + 2] = g2;
        SetSwitchBits(r, g0, g1, g2);
        SleepMs(10);
        read = level(v);
    }
    float bias = read ? -v : 0.0f;
    if (g0) {
        // The first stage's decade moves onto a later stage, or the bias takes it.
        if (std::fabs(bias) < 1.0f) {
            bias *= 10.0f;
        } else if (!g1) {
            g1 = 1;
            g0 = 0;
        } else if (!g2) {
            g2 = 1;
            g0 = 0;
        } else {
            g0 = 0;
            m_fCurrentScale *= 10.0f;
        }
    }
    bias = std::clamp(bias, -kAuxDacLimit, kAuxDacLimit);
    m_bias = bias;
    SetAuxDac(bias);
    m_params[kSlotRange1] = r;
    m_params[kSlotG0] = g0;
    m_params[kSlotG0 + 1] = g1;
    m_params[kSlotG0 + 2] = g2;
    SetSwitchBits(r, g0, g1, g2);
    SleepMs(10);
    DebugTrace("X   freq=%.0f  f1=%.3fV  uiSens=%d  uiG0=%d  uiG1=%d  uiG2=%d  m_bias=%.3f  \n",
               m_fFrequency,
               v,
               r,
               g0,
               g1,
               g2,
               bias);
}

float CRunEngine::SelectGainForAmplitude(float f, int multiSine)
{
    const engine::imp::PotentialGain g = engine::imp::GainForAmplitude(m_fAmplitude, f, multiSine != 0);
    SetSelector123(0, g.s1, g.s2);
    return g.gain;
}

void CRunEngine::SetFilterForFrequency(float f, int rangeCode)
{
    int band = engine::imp::FilterBand(f);
    if (m_iTechnique == kTechImpedance && rangeCode >= 6)
        ++band;
    const int code = engine::imp::FilterCode(band, rangeCode);
    m_iFilter2 = code;
    SetFilter2(code);
    // The slow filters of the lowest frequencies settle for up to minutes; Stop ends that at
    // once, and the point's reading answers it.
    const int ms = engine::imp::FilterSettleMs(code + rangeCode);
    if (ms <= 30)
        SleepMs(static_cast<float>(ms));
    else
        PumpAndSleepUntilStop(ms);
}

int CRunEngine::OffsetFilterCode(int code, int rangeCode)
{
    return engine::imp::OffsetFilterCode(code, rangeCode);
}

namespace {

// The split into the slots of the switch word.
void StoreSplit(std::int32_t* p, const engine::imp::GainSplit& s)
{
    p[kSlotRange1] = s.range;
    p[kSlotG0] = s.g0;
    p[kSlotG0 + 1] = s.g1;
    p[kSlotG0 + 2] = s.g2;
    p[kSlotSwitchBits] = s.SwitchWord();
}

} // namespace

void CRunEngine::SelectImpedanceGainStages(int index, float f)
{
    if (m_iTechnique != kTechImpedance)
        m_fHighFreq = m_fFrequency * 1.02f;
    const int k = std::clamp(index, 0, 12);
    const engine::imp::GainContext context{ m_fHighFreq, m_fFrequency, m_fAmplitude, m_iMaxImpRange };
    engine::imp::GainSplit s = engine::imp::ImpedanceGainStages(k, f, context);
    if (m_iAccessoryCode == kAccessoryLowCurrent) {
        // The accessory takes over the two most sensitive ranges.
        if (s.range >= 8) {
            m_params[kSlotGainWord1] = s.range == 8 ? 0 : 1;
            m_params[kSlotGainWord2] = 0;
            s.range = 3;
            AccessoryRangeOn();
        }
        if (k < 8)
            AccessoryRangeOff();
    } else if (m_iAccessoryCode == kAccessoryBooster) {
        // The booster shifts the ranges by one.
        if (k <= 1) {
            s.range = 0;
            s.g2 = k;
        } else {
            --s.range;
        }
    }
    StoreSplit(m_params, s);
    m_fCurrentScale = SensitivityFromCode(s.Code());
}

void CRunEngine::SelectMultiSineGainStages(int index, float f)
{
    const int k = std::clamp(index, 0, 12);
    m_fCurrentScale = SensitivityFromCode(k);
    engine::imp::GainSplit s = engine::imp::MultiSineGainStages(k, f);
    if (k > 1 && s.range == 1)
        m_fCurrentScale /= g_calibration.m_fCurrentRange1Factor;
    if (m_iAccessoryCode == kAccessoryLowCurrent) {
        if (k >= 8) {
            m_params[kSlotGainWord1] = k == 8 ? 0 : 1;
            m_params[kSlotGainWord2] = k == 11 ? 1 : (k == 12 ? 2 : 0);
            s = {};
            s.range = 3;
            s.g2 = k >= 10 ? 1 : 0;
            AccessoryRangeOn();
        } else {
            AccessoryRangeOff();
        }
    } else if (m_iAccessoryCode == kAccessoryBooster) {
        if (k <= 1) {
            m_fCurrentScale = 0.2f;
            s.range = 0;
            s.g2 = k;
        } else {
            --s.range;
        }
    }
    StoreSplit(m_params, s);
}

void CRunEngine::ApplyImpedanceRange(int index, float f)
{
    SelectImpedanceGainStages(index, f);
    SetSwitchBits(m_params[kSlotRange1], m_params[kSlotG0], m_params[kSlotG0 + 1], m_params[kSlotG0 + 2]);
    SetFilterForFrequency(f, m_params[kSlotRange1]);
    SleepMs(10);
}

void CRunEngine::ApplyMultiSineRange(int index, float f)
{
    SelectMultiSineGainStages(index, f);
    SetSwitchBits(m_params[kSlotRange1], m_params[kSlotG0], m_params[kSlotG0 + 1], m_params[kSlotG0 + 2]);
    SleepMs(20);
}

void CRunEngine::SmoothImpedancePoints()
{
    const int n = m_iPointCount;
    const int half = BufferCapacity() / 2;
    if (!m_pY || n < 0 || n >= half)
        return;
    if (n > 2) {
        // The newest values of both halves replaced by their end-point least-squares values.
        CDataMath math(n + 1);
        if (math.IsAllocated()) {
            math.m_nSmoothPoints = 5;
            for (float* part : { m_pY, m_pY + half }) {
                std::copy(part, part + n + 1, math.m_pY);
                math.SmoothTail(0, n + 1);
                std::copy(math.m_pY, math.m_pY + n + 1, part);
            }
        }
    }
    const float re = m_pY[n];
    const float im = m_pY[half + n];
    m_fImpMagnitude = std::sqrt(re * re + im * im);
    const float phase = re == 0.0f ? 90.0f : std::atan2(im, re) * 180.0f / kPi;
    m_fImpPhase = -phase;
}

void CRunEngine::CountAcPoint(bool answered)
{
    ++m_iAcPoints;
    if (answered)
        ++m_iAcPointsAnswered;
}

bool CRunEngine::FailWithoutAcResponse(plat::DrawContext& dc)
{
    // Points whose current carried nothing of the sine measured no impedance (an open cell, a
    // cell that does not answer): every one of them so is a failed run, not a spectrum.
    if (m_iAcPoints == 0 || m_iAcPointsAnswered > 0)
        return false;
    ShowNotice(dc,
               RunStatusField::Line1,
               "No a.c. current: the cell did not answer the sine at any point.   ",
               "No a.c. current: the cell did not answer the sine at any point.");
    plat::Log(plat::LogLevel::Warning,
              "impedance run failed: none of its %d points carried an a.c. current (is the cell connected?)",
              m_iAcPoints);
    return true;
}
