// The analog front end of a 2600-series instrument, ideal: the E1 and E2 potential DACs
// (inverting, 10/65536 V a step) and the RDE DAC, two current converters with ranges 1e-2 ..
// 1e-9 A/V, the potential channel (half the E1 potential) and the switches 91..94 that the
// hardware test and the calibrations use; its calibration memory of 292 bytes (the DAC, range and
// converter blocks at 0, 16 and 32, the eight-DAC block at 244). Its own frame layouts:
//
//   0 [range 1]   1 cell off   2 cell on   3 [E1 word]   4 [E2 word]   5 [range 2] (or eight
//   DAC words)   6 [filter 1, filter 2]   7 [samples] -> sum of channel 1   8 [RDE word]
//   9 [0 channel 2 | 1 potential, samples] -> sum   80 [DAC 0..2, raw word]   91..94 [state]
//   109 [group 0..7] -> group + 1 (0 without a multiplexer)   112 [address, count] -> bytes
//
// What a converter reads: channel 1 the current of E1 through the 1 kOhm dummy cell while switch
// 91 is on, nothing while 92 or 93 is on, else (cell off) through the internal 1 MOhm test
// resistor; channel 2 the current of E2 through the dummy cell while switch 94 is on. A reading
// is -current x 10^(range + 2) Ohm, held to the converter's 2.5 V.
#pragma once

#include "FrameParser.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ecinst {

struct Outcome;

class Series2600
{
public:
    static constexpr int kMemoryBytes = 292;

    /// A memory holding an ideal calibration (offset words 0x8000, gains 1, factors 1, the sums of
    /// an ideal converter) and nothing at 244; erased: every byte 255.
    Series2600(bool erased, bool multiplexer);

    /// Acts on a frame of the series' layouts; false when the code is not one of them (62 and
    /// 111 go on to the common handling).
    bool Apply(const Frame& frame, Outcome& out);
    /// Memory bytes from address on; past the memory 255.
    std::vector<std::uint8_t> ReadMemory(int address, int count) const;
    /// False (nothing written) when the bytes do not lie inside the memory.
    bool WriteMemory(int address, const std::vector<std::uint8_t>& bytes);

    /// Volts at an input: 1 current channel 1, 2 current channel 2, 3 the potential channel.
    double InputVolts(int input) const;
    double E1Volts() const;
    double E2Volts() const;

private:
    /// The sum of n samples of an input.
    std::uint32_t Sum(int input, std::uint32_t samples) const;

    std::array<std::uint8_t, kMemoryBytes> m_memory{};
    bool m_multiplexer = true;
    bool m_cellOn = false;
    int m_range[2] = { 0, 0 };
    std::uint16_t m_e1Word = 0x8000;
    std::uint16_t m_e2Word = 0x8000;
    std::uint16_t m_rdeWord = 0;
    int m_switch[4] = {}; ///< 91..94
};

} // namespace ecinst
