// The run engine's conversions into parameter slots (the sine generator's among them), its range
// scales, and the one rule that turns raw readings into volts and amperes.
#include "engine/CRunEngine.h"
#include "engine/conversions.h"
#include "engine/fullscale.h"
#include "engine/runglobals.h"
#include "engine/sinegenerator.h"

// Turns physical quantities into instrument words and raw readings back into volts and amperes.
// The setters pass a value and the run's current DAC step or scale to the engine helpers and store
// the result in m_params; nothing is sent here. The DAC step and scale must therefore be settled
// first: Run starts with the narrow step and CheckTechniqueLimits may widen it. Current and
// potential readings both go through ReadingToVolts, then apply their own gain and sign.
int CRunEngine::PotentialToDac(float e) const
{
    return engine::FineDacWord(e, m_fDacStep);
}

void CRunEngine::SetStepCode32(float x)
{
    const engine::Word32 c = engine::StepCode(x, m_fDacStep);
    m_params[kSlotStepCodeLow] = c.Low();
    m_params[kSlotStepCodeHigh] = c.High();
}

void CRunEngine::SetSegmentCode32(float x)
{
    const engine::Word32 c = engine::StepCode(x, m_fDacStep);
    m_params[kSlotSegmentCodeHigh] = c.High();
    m_params[kSlotSegmentCodeLow] = c.Low();
}

// Fills the same two slots as SetStepCode32, but from the calibrated DAC scale, so the later of
// the two calls wins.
void CRunEngine::SetScaledStepCode32(float x)
{
    const engine::Word32 c = engine::ScaledStepCode(x, m_fDacScale);
    m_params[kSlotStepCodeLow] = c.Low();
    m_params[kSlotStepCodeHigh] = c.High();
}

void CRunEngine::SetE2Word(float x)
{
    m_params[kSlotE2Dac] = engine::E2DacWord(x, m_fDacScale);
}

void CRunEngine::SetAuxDacWord(float x)
{
    m_params[kSlotAuxDac] = engine::AuxDacWord(x, m_fDacScale);
}

void CRunEngine::StoreIrCompLevel(float x)
{
    m_params[kSlotIrLevel] = engine::IrLevelWord(x);
}

float CRunEngine::RoundUpNice(float x)
{
    return engine::RoundUpNice(x);
}

// Also updates m_fNominalScale, which differs from the returned scale only for code 1, where the
// calibration factor divides the result.
float CRunEngine::SensitivityFromCode(int code)
{
    if (code == 1) {
        // The 0.1 A/V range is calibrated; the nominal scale stays 0.1.
        m_fNominalScale = 0.1f;
        return 0.1f / g_calibration.m_fCurrentRange1Factor;
    }
    m_fNominalScale = engine::NominalRangeScale(code, m_iAccessoryCode);
    return m_fNominalScale;
}

void CRunEngine::SetSamplingTimer(float t)
{
    const engine::TimerWords w = engine::SamplingTimer(t);
    m_params[kSlotTimerCounter] = w.counter;
    m_params[kSlotTimerMode] = w.mode;
    // Without a multiplier the slot keeps its earlier value.
    if (w.hasMultiplier)
        m_params[kSlotTimerMultiplier] = static_cast<std::int32_t>(w.multiplier);
}

// Fills seven consecutive slots, whose order matters, and returns the helper's produced value,
// leaving m_fFrequency as entered.
float CRunEngine::SetSineGenerator()
{
    const engine::SineWords w = engine::SineGenerator(m_fFrequency, m_fAmplitude);
    m_params[kSlotSineWords] = w.clockDivider;
    m_params[kSlotSineWords + 1] = w.secondDividerOn;
    m_params[kSlotSineWords + 2] = w.frequencyLow;
    m_params[kSlotSineWords + 3] = w.frequencyHigh;
    m_params[kSlotSineWords + 4] = w.amplitudeCode;
    m_params[kSlotSineWords + 5] = w.amplitudeRange;
    m_params[kSlotSineWords + 6] = w.secondDivider;
    return w.produced;
}

void CRunEngine::SetAveragingPow2(float t)
{
    const engine::Averaging a = engine::AveragingPow2(t, m_fConversionTime);
    m_params[kSlotAverageSamples] = a.samples;
    m_params[kSlotAverageExponent] = a.exponent;
}

float CRunEngine::ReadingToVolts(float raw, float samples, int channel) const
{
    const bool second = channel == 2;
    const float fullScale = second ? m_fAdcFullScale2 : m_fAdcFullScale1;
    const float offset = second ? m_fAdcOffset2 : m_fAdcOffset1;
    // A sample count of 0 or less takes raw as already averaged, which also avoids dividing by
    // zero.
    const float perSample = samples > 0 ? raw / samples : raw;
    // Mid-scale 32768 is zero: a sum of 98304 over 2 samples is 49152, which at 10 V full scale
    // gives 5 V before the offset.
    return (perSample - 32768.0f) * fullScale / 32768.0f - offset;
}

float CRunEngine::ReadingToCurrent(float raw, float samples, int channel) const
{
    const bool second = channel == 2;
    const float v = ReadingToVolts(raw, samples, channel) / (second ? m_fAdcGain2 : m_fAdcGain1);
    // With 0.001 A/V and 0.5 V this is -0.0005 A, turned to +0.0005 A unless m_bCathodicPositive
    // is set.
    float i = -(second ? m_fCurrentScale2 : m_fCurrentScale) * v;
    if (!m_bCathodicPositive)
        i = -i;
    return i;
}

float CRunEngine::ReadingToPotential(float raw, float samples, int channel) const
{
    const bool second = channel == 2;
    // An exact comparison: any full scale other than 3.0 takes the 10 V gain.
    const bool threeVolt = (second ? m_fAdcFullScale2 : m_fAdcFullScale1) == 3.0f;
    float gain = 1.0f;
    if (second)
        gain = threeVolt ? g_calibration.m_fAdcGain3V[1] : g_calibration.m_fAdcGain10V[1];
    else
        gain = threeVolt ? g_calibration.m_fAdcGain3V[0] : g_calibration.m_fAdcGain10V[0];
    return ReadingToVolts(raw, samples, channel) / gain;
}
