// The instrument's sine generator: a 28-bit phase accumulator on a selectable clock and a 12-bit
// amplitude in two ranges. The words that program it for a frequency and an amplitude, with the
// generator's fall-off above 120 kHz made up for, and the frequency it then produces. A pure
// function: the run engine stores the words into slots 217 to 223 and sends them with the
// caller's command (98, 128 or 99).
#pragma once

namespace engine {

/// The seven words of the generator, by the slots they go into.
struct SineWords
{
    int clockDivider = 1;    ///< 217: 50 MHz divided by 1, 10, 100 or 250
    int secondDividerOn = 0; ///< 218
    int frequencyLow = 0;    ///< 219: the frequency word's low 14 bits
    int frequencyHigh = 0;   ///< 220: the frequency word shifted right by 14
    int amplitudeCode = 0;   ///< 221: 0..4095
    int amplitudeRange = 1;  ///< 222: 1 full range, 0 one tenth
    int secondDivider = 0;   ///< 223: 0, or 252, 216, 56 (the counter divides by 256 minus it)
    /// The frequency the generator produces: clock / 2^28 x the frequency word (Hz).
    float produced = 0;
};

/// The generator's words for a frequency (Hz) and an amplitude (V rms).
SineWords SineGenerator(float frequency, float amplitude);

} // namespace engine
