// Galvanostatic current control: the current range and control value of an applied current, the
// one range that two currents of a run share, the potential channel's gain and input range from
// the potential limits, and the limit words the instrument compares its potential readings with.
// Pure functions: the run engine stores what they return into its slots.
#pragma once

#include <cstdint>

namespace engine {

/// The accessory code of the high-current booster.
constexpr int kBoosterAccessory = 3;

/// A current's range code and its value scaled into that range (V of the control DAC, the
/// current's sign). selected is false for a current above every range: the value is then 0 and
/// the range code is left as it was.
struct CurrentRange
{
    int code = 0;
    float value = 0;
    bool selected = true;
};

/// The range of a current (A), its magnitude compared in double precision with the range bounds
/// (upper bounds inclusive): decades 9 .. 2 up to 3.25 nA .. 32.5 mA; range 1 up to 0.2 A with
/// the booster (x 10) or 0.325 A without it (x 10.1); range 0 above 0.2 A with the booster (/ 2).
CurrentRange SelectCurrentRange(float current, int accessoryCode);

/// The volts per ampere of a range: 10^code in ranges 2 .. 9, 10 or 10.1 in range 1 (with or
/// without the booster), 0.5 in range 0 with the booster.
double RangeVoltsPerAmp(int code, int accessoryCode);

/// The two currents of chronopotentiometry put into one range: the current of larger magnitude
/// keeps its range and value, the other takes its code (with equal magnitudes the first takes the
/// second's). Between decade ranges the smaller value is multiplied by 10^(code difference) in
/// double precision; where range 0 or 1 takes part the smaller current is scaled by the shared
/// range's own volts per ampere, so that it is applied as entered.
void ShareOneRange(float current1, CurrentRange& r1, float current2, CurrentRange& r2, int accessoryCode);

/// The potential channel's gain K and input range from the larger limit magnitude L.
struct PotentialGain
{
    int stage[3] = {};  ///< the gain-stage codes (slots 191..193 or 194..196)
    float gain = 1;     ///< K: the potential read is -v / K
    int inputRange = 1; ///< channel 1: 1 = 10 V, 0 = 3 V (variant A only)
};

/// Variant A (commands 8 and 9). chooseGain false (auxiliary recording or holds) keeps K = 1 on
/// the 10 V range.
PotentialGain GainVariantA(float highE, float lowE, bool chooseGain);
/// Variant B (command 123) with thresholds t1 and t2; the input range is not changed.
PotentialGain GainVariantB(float highE, float lowE, float t1, float t2);

/// The summed-reading word of a limit E: ((-E K) gain + offset) held in +-9.999 V, as a converter
/// code times the samples N, held within the sums a reading can have (0 .. 65,535 N) and
/// truncated.
std::uint32_t LimitWord(float e, float k, float adcGain, float adcOffset, float fullScale, float samples);

/// The magnitude of the largest control value the DAC takes at this step (32767 steps).
inline double ControlValueLimit(float dacStep)
{
    return 32767.0 * dacStep;
}

} // namespace engine
