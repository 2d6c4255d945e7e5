// How the readings of a step or of a sweep segment travel over the link: one word averaged by the
// instrument, a 24-, 32- or 40-bit sum of conversions, or (when they come faster than the link
// carries them) kept by the instrument and sent after the run's last sequence. Chosen from the
// byte time of the link and the shortest interval at which words can be streamed.
#include "datafile/techniqueids.h"
#include "doc/Globals.h"
#include "engine/CRunEngine.h"

#include <algorithm>
#include <cmath>

namespace {

// Read modes of the step and sweep-segment loops.
constexpr int kModeKeptWords = 1;
constexpr int kModeAveragedWord = 2;
constexpr int kModeSum24 = 3;
constexpr int kModeSum32 = 4;
constexpr int kModeSum40 = 5;
constexpr int kModeAuxPair = 14;

// From this step interval on the readings are sums rather than averaged words (s).
constexpr float kSumsFrom = 0.0025f;
// Sweeps up to this rate are read as 32-bit sums per millivolt (V/s).
constexpr float kSummedSweepRate = 0.2001f;

// Slots written here beside the shared ones.
constexpr int kSlotMillivoltsPerPoint = 267;
constexpr int kSlotDacStepsPerMillivolt = 270;

} // namespace

void CRunEngine::SelectStepSamplingMode()
{
    m_params[kSlotAverageExponent] = 0;
    const float t = m_iTechnique == tech::SSF ? m_fRunTime : m_fSampleInterval;
    SetSamplingTimer(t);
    const double c = m_fConversionTime;

    // Two 32-bit sums a reading, the current and the auxiliary voltage; six byte times left for
    // them. The link-time constants stay as the dispatcher set them.
    if (m_params[kSlotAuxSignal] != 0) {
        m_params[kSlotReadMode] = kModeAuxPair;
        const double n = (static_cast<double>(t) - 6.0 * m_fTransferTime) / 2.0 / c;
        m_params[kSlotAverageSamples] = static_cast<int>(std::clamp(n, 0.0, 65535.0));
        return;
    }

    SetTransferConstants();
    const double b = m_fTransferTime;
    if (t < m_fTransferTime2) {
        // Faster than words can be streamed: the instrument keeps the averaged words.
        m_params[kSlotReadMode] = kModeKeptWords;
        SetAveragingPow2(t - 4e-6f);
        m_fSamplesPerPoint = 1;
        return;
    }
    if (t < kSumsFrom) {
        m_params[kSlotReadMode] = kModeAveragedWord;
        SetAveragingPow2(static_cast<float>((t - 2.0 * b) / 2.0));
        m_fSamplesPerPoint = 1;
        return;
    }

    // A sum of N conversions: the wider the sum, the more byte times its transfer takes.
    double x = (t - 3.0 * b) / c;
    int mode = kModeSum24;
    if (x > 255) {
        x = (t - 4.0 * b) / c;
        mode = kModeSum32;
        if (x > 65536) {
            // The sweep-step functions carry a step's count in one 16-bit table word and read no
            // 40-bit sums: their steps stay 32-bit sums of at most 65535 conversions.
            if (m_iTechnique == tech::SSF) {
                x = 65535;
            } else {
                x = std::min((t - 5.0 * b) / c, 16777216.0);
                mode = kModeSum40;
            }
        }
    }
    const auto n = static_cast<std::int64_t>(std::max(x, 1.0));
    m_params[kSlotReadMode] = mode;
    m_params[kSlotAverageSamples] = static_cast<int>(n % 65536);
    m_params[kSlotAverageExponent] = static_cast<int>(n / 65536);
    m_fSamplesPerPoint = static_cast<float>(n);
}

void CRunEngine::SelectSweepSamplingMode(float v)
{
    // The timer ticks once per DAC step.
    SetSamplingTimer(m_fDacStep / v);
    m_params[kSlotMillivoltsPerPoint] = static_cast<int>(m_fSampleInterval / 0.001 + 0.001);
    m_params[kSlotDacStepsPerMillivolt] = m_fDacStep < 0.000101 ? 10 : 5;
    const double c = m_fConversionTime;

    // The samples summed per millivolt, a tenth of them per DAC step.
    const auto summed = [&](double seconds) {
        m_fSamplesPerPoint = static_cast<float>(std::min(seconds / c, 65536.0));
        m_params[kSlotAverageSamples] = static_cast<int>(m_fSamplesPerPoint / 10.0 + 0.001);
    };
    if (m_params[kSlotAuxSignal] != 0) {
        m_params[kSlotReadMode] = kModeAuxPair;
        summed(0.001 / v - 6.0 * m_fTransferTime);
        return;
    }
    if (v > m_fTransferFactor) {
        // Too fast for the link: the instrument keeps one averaged word per point. The dialog
        // stops at 50 V/s; a faster rate (a macro's or a file's) averages as 50 V/s does rather
        // than take the word an earlier sequence left.
        m_params[kSlotReadMode] = kModeKeptWords;
        m_params[kSlotAverageSamples] = v <= 6.25f ? 4 : v <= 12.5f ? 3 : v <= 25.1f ? 2 : 1;
        return;
    }
    if (v > kSummedSweepRate) {
        m_params[kSlotReadMode] = kModeAveragedWord;
        m_params[kSlotAverageSamples] = 6;
        return;
    }
    m_params[kSlotReadMode] = kModeSum32;
    summed(0.001 / v);
}
