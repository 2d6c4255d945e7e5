// How an impedance measurement reaches a current sensitivity: a current-range code plus up to
// three x10 gain stages of the current channel, split by the frequency band (and at the highest
// frequencies by the amplitude); the potential channel's gain for the amplitude; the current
// converter's filter for the frequency and its settling wait. Pure decisions; the run engine
// stores them into its slots and sends them.
#pragma once

namespace engine::imp {

/// A current-range code with its three gain stages (each 0 or 1).
struct GainSplit
{
    int range = 0;
    int g0 = 0;
    int g1 = 0;
    int g2 = 0;
    /// The sensitivity code reached: range + G0 + G1 + G2.
    int Code() const { return range + g0 + g1 + g2; }
    /// The switch word of command 120: range + 16 G0 + 32 G1 + 64 G2.
    int SwitchWord() const { return range + 16 * g0 + 32 * g1 + 64 * g2; }
};

/// What the sweep rule reads besides the index and the frequency.
struct GainContext
{
    float highFrequency = 0;    ///< the sweep's high frequency (Hz)
    float presentFrequency = 0; ///< the frequency of the measurement in progress (Hz)
    float amplitude = 0;        ///< V rms, as stored
    int maxRange = 9;           ///< the most sensitive range code allowed
};

/// The sweep and single-frequency rule for sensitivity index 0..12 (clamped) at f, limited to
/// the most sensitive range allowed; no accessory applied.
GainSplit ImpedanceGainStages(int index, float f, const GainContext& context);

/// The multi-sine rule for index 0..12 (clamped) at f; no limit, no accessory applied.
GainSplit MultiSineGainStages(int index, float f);

/// The potential channel's gain for an amplitude (V rms) at f, the multi-sine sum seven times
/// larger: 1, 10 or 100, and the selector codes s1, s2 of command 123.
struct PotentialGain
{
    float gain = 1;
    int s1 = 0;
    int s2 = 0;
};
PotentialGain GainForAmplitude(float amplitude, float f, bool multiSine);

/// The band code of the current converter's filter for f: 2 above 333 kHz .. 13 at 33.3 uHz
/// and below.
int FilterBand(float f);

/// The filter code of a band for a range code: band - range within 0..6.
int FilterCode(int band, int rangeCode);

/// code + 5 - range, within 0..6.
int OffsetFilterCode(int code, int rangeCode);

/// Milliseconds the filter settles after a change, by filter code + range code.
int FilterSettleMs(int sum);

} // namespace engine::imp
