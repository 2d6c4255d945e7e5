// How the instrument reads the host's words as volts, amperes, seconds and rates: the fine and
// offset DAC words, the DAC step of each range, the 32-bit step codes, the current ranges and
// the step timers. The inverse of what the host computes, written from the instrument's side.
#pragma once

#include <cstdint>
#include <vector>

namespace ecinst {

/// Full scale of the offset, electrode-2, auxiliary and rotation DACs: 10 V x this factor.
constexpr double kDacScale = 1.02564;
/// The fine DAC step of a range that powers up selected (0.1 mV).
constexpr int kDefaultDacRange = 1;

/// Volts per fine DAC step of a DAC range (command 74); `previous` for an unknown range.
double DacStepForRange(int range, double previous);
/// The fine DAC word: 32768 is 0 V, one count one DAC step.
double FineVolts(std::uint16_t word, double step);
/// A 16-bit word of the 10 V DACs (offset, electrode 2, auxiliary): 32768 is 0 V.
double DacVolts(std::uint16_t word);
/// The offset DAC word with its 16-bit fraction (16.16).
double OffsetVolts(std::uint16_t high, std::uint16_t fraction);
/// A 32-bit step code (count of fine DAC steps in 16.16, two's complement).
double StepCodeVolts(std::uint16_t low, std::uint16_t high, double step);
/// The rotating-disk rate word in rpm (32768 stops the disk).
double RotationRpm(std::uint16_t word);
/// The iR-compensation level word in volts.
double IrLevelVolts(std::uint16_t word);
/// Amperes per volt of a current-range code (0..12); 0 for any other code. Range 0 gives
/// 2 A/V when the amplifier booster (accessory code 3) is fitted.
double RangeAmpsPerVolt(int code, int accessoryCode);
/// Seconds of a step timer {counter, mode, multiplier}: the 10 ns clock counted from the
/// counter up to 65536, by 12 in modes 1 and 3, times the multiplier in modes 2 and 3.
double StepTimerSeconds(std::uint16_t counter, std::uint16_t mode, std::uint32_t multiplier);

/// The sine generator as its seven words set it (commands 98 and 128, in the order the host
/// sends them): the clock, 50 MHz over the first divider and, when the second divider is on,
/// over 256 minus its setting; the frequency, that clock / 2^28 x the 28-bit frequency word; the
/// peak, code / 4095 of 1 V (of 0.1 V in the one-tenth range).
struct SineSetting
{
    double hz = 0;
    double peakVolts = 0;
};
/// False for fewer than seven words.
bool DecodeSineWords(const std::vector<std::uint16_t>& words, SineSetting& out);
/// The iR word of the current interrupt that leads a reading: 32768 + iR x 16 x 32768 / 10.256,
/// held inside 16 bits.
std::uint16_t IrReadoutWord(double irVolts);

} // namespace ecinst
