// The instrument's own numbers: DAC words centred on 0x8000, 32-bit step codes in 16.16 fine-DAC
// steps, current-range scales, sampling-timer words and averaging counts. The run engine stores
// them into its parameter slots; `ecctl convert` prints them. Arithmetic is single precision
// where the instrument's words were always computed so, with the + 0.1 guards shown.
#pragma once

#include <cstdint>

namespace engine {

/// Gain of the offset, electrode-2 and auxiliary DAC outputs over the nominal 10 V: the DAC
/// scale K is the DAC calibration factor times this.
constexpr double kDacScaleFactor = 1.02564;

/// A 32-bit word split for a frame: low then high 16 bits.
struct Word32
{
    std::uint32_t value = 0;
    int Low() const { return static_cast<int>(value & 0xFFFF); }
    int High() const { return static_cast<int>(value >> 16); }
};

/// Fine DAC word of x volts: trunc(x / step + 32768 + 0.1). Kept as an int: a potential beyond
/// the fine DAC's reach gives a word outside 0..65535, of which a frame sends the low 16 bits.
int FineDacWord(float x, float step);
/// Offset DAC word in 16.16: (x x 32767 / 10 / K + 32768) x 65536 + 0.1, truncated; the high
/// half is the 16-bit DAC word, the low half its fraction. Held inside 0 .. 2^32 - 1.
Word32 OffsetDacCode(float x, float dacScale);
/// Electrode-2 DAC word: the high half of the offset DAC code.
int E2DacWord(float x, float dacScale);
/// Auxiliary DAC word: trunc(x x 32767 / 10 / K + 32768 + 0.1).
int AuxDacWord(float x, float dacScale);
/// iR-compensation level word: trunc(x x 65535 / 10 + 0.1).
int IrLevelWord(float x);
/// Rotating-disk rate word: trunc(rpm x 32767 / 10000 / (dacCal x 1.02564) + 32768); 32768 is
/// the disk at rest.
int RotationWord(float rpm, float dacCal);
/// Step code: x / step x 65536 fine-DAC steps in 16.16, two's complement below 0 V.
Word32 StepCode(float x, float step);
/// Scaled step code: x / (10 / 32768) / K x 65536, with 2^32 added when x is not above 0.
Word32 ScaledStepCode(float x, float dacScale);

/// Current per volt (A/V) of a current-range code 0..12, without calibration: 1 for code 0
/// (2 with the amplifier booster, accessory code 3), 0.1 for code 1, 10^-code above; 0 for any
/// other code.
float NominalRangeScale(int code, int accessoryCode);

/// The sampling timer of an interval: the instrument counts 10 ns ticks from `counter` up to
/// 65536, by 12 in modes 1 and 3, `multiplier` times in modes 2 and 3.
struct TimerWords
{
    int counter = 0;
    int mode = 0;
    /// Set only in modes 2 and 3; modes 0 and 1 leave the previous multiplier in place.
    bool hasMultiplier = false;
    std::uint32_t multiplier = 0;
};
/// The timer words of an interval of t seconds: ticks = t x 1e8 + 0.001 in single precision.
TimerWords SamplingTimer(float t);

/// Samples of an averaged reading: the largest power of two (at most 32768) not above the
/// conversions that fit into the interval, and its exponent.
struct Averaging
{
    int samples = 1;
    int exponent = 0;
};
Averaging AveragingPow2(float interval, float conversionTime);

} // namespace engine
