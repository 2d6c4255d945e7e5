// The pulse, staircase and square-wave programs of start frames 19, 20 and 22 on the resistor: the
// levels each stretch holds, which of them are read and how the readings go out; and the sweep's
// two-channel read modes with the auxiliary voltage beside the current.
#include "programs/LevelTrain.h"

#include "InstrumentFrames.h"
#include "InstrumentState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

using ecinst::InstrumentState;
using insttest::MakeFrame;
using Bytes = std::vector<std::uint8_t>;

namespace {

using insttest::kOhms;

std::unique_ptr<InstrumentState> MakeStateLevelTrains(double auxVolts = 0)
{
    ecinst::CellParams p;
    p.r = kOhms;
    ecinst::InstrumentConfig config;
    config.auxInputVolts = auxVolts;
    auto s = std::make_unique<InstrumentState>(ecinst::MakeCell("resistor", p), config);
    s->Apply(MakeFrame(74, { 1 }), 0); // 0.1 mV steps
    s->Apply(MakeFrame(2, {}), 0);
    return s;
}

// The 37 words of a start frame with the fine and the offset DAC at 0 V.
std::vector<std::uint16_t> Words()
{
    std::vector<std::uint16_t> w(37, 0);
    w[0] = 32768;
    w[1] = 32768;
    return w;
}

// A 16.16 step code of v volts at 0.1 mV, split into its two words.
void PutCode(std::vector<std::uint16_t>& w, std::size_t at, double volts)
{
    const auto code = static_cast<std::uint32_t>(static_cast<std::int32_t>(volts / 1e-4 * 65536));
    w[at] = static_cast<std::uint16_t>(code & 0xFFFF);
    w[at + 1] = static_cast<std::uint16_t>(code >> 16);
}

// Timer words of t seconds (mode 0: the 10 ns clock up to 65536 ticks; mode 2 with a multiplier).
void PutTimer(std::vector<std::uint16_t>& w, std::size_t at, double t)
{
    const double ticks = t / 1e-8;
    if (ticks <= 65535) {
        w[at] = static_cast<std::uint16_t>(65536 - ticks);
        return;
    }
    w[at] = static_cast<std::uint16_t>(65536 - 10000);
    w[at + 1] = 2;
    w[at + 2] = static_cast<std::uint16_t>(ticks / 10000);
}

// The volts of a 32-bit sum of n samples at the current converter.
double SumVolts(const Bytes& b, std::size_t at, double n)
{
    return (static_cast<double>(insttest::LittleEndianAt(b, at, 4)) / n - 32768) * 10 / 32768;
}

} // namespace

TEST(LevelTrains, DifferentialAndNormalPulses)
{
    // 0.1 V first base, 10 mV steps, a 50 mV pulse: base 80 ms, pulse 20 ms, sums of 1000.
    for (const bool normal : { false, true }) {
        SCOPED_TRACE(normal);
        std::vector<std::uint16_t> w = Words();
        w[0] = 32768 + 1000;
        PutCode(w, 4, normal ? 0.01 : 0.05);   // the pulse edge (175, 176)
        PutCode(w, 2, normal ? 0.01 : -0.04);  // the return edge (181, 182)
        w[6] = 6;                              // 1e-6 A/V
        PutTimer(w, 8, 0.08);
        PutTimer(w, 12, 0.02);
        w[16] = 5;
        w[19] = 4;
        w[20] = normal ? 1 : 0;
        w[21] = 1000;
        auto s = MakeStateLevelTrains();
        ASSERT_TRUE(s->Apply(MakeFrame(19, w), 1000).handled);
        ASSERT_NE(s->RunningProgram(), nullptr);
        const Bytes bytes = insttest::ProduceFrom(*s, 1000, 1600);
        const std::size_t reads = normal ? 1 : 2;
        ASSERT_EQ(bytes.size(), 5 * reads * 4);
        for (std::size_t k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            const double base = normal ? 0.1 : 0.1 + 0.01 * static_cast<double>(k);
            const double pulse = normal ? 0.1 + 0.01 * static_cast<double>(k + 1) : base + 0.05;
            // The converter reads -i / (A/V): -E / R on 1e-6 A/V. The pulse's reading goes out
            // first, then the base's, which was taken before it.
            EXPECT_NEAR(SumVolts(bytes, reads * 4 * k, 1000), -pulse, 1e-6);
            if (!normal) {
                EXPECT_NEAR(SumVolts(bytes, 8 * k + 4, 1000), -base, 1e-6);
            }
        }
        EXPECT_EQ(s->RunningProgram(), nullptr);
    }
}

TEST(LevelTrains, StaircaseReportsEveryWthStepAndFolds)
{
    // From 0 V, 10 mV steps of 10 ms, two steps a reported point, three points a segment, two
    // segments: reported at 0, 20, 40 mV, then at 60, 40, 20 mV.
    std::vector<std::uint16_t> w = Words();
    PutCode(w, 3, 0.01);
    PutCode(w, 5, -0.01);
    w[7] = 6;
    PutTimer(w, 9, 0.01);
    w[15] = 3;
    w[17] = 2;
    w[18] = 6;
    w[19] = 4;
    w[21] = 1000;
    w[25] = 1;
    auto s = MakeStateLevelTrains();
    ASSERT_TRUE(s->Apply(MakeFrame(20, w), 1000).handled);
    const Bytes bytes = insttest::ProduceFrom(*s, 1000, 1200);
    ASSERT_EQ(bytes.size(), 6u * 4);
    const double reported[] = { 0, 0.02, 0.04, 0.06, 0.04, 0.02 };
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_NEAR(SumVolts(bytes, 4 * k, 1000), -reported[k], 1e-6) << k;
}

TEST(LevelTrains, SquareWaveHalvesAroundTheStaircase)
{
    // The first half cycle at 0.1 V, the rising edge 50 mV, the falling edge -(50 - 10) mV: the
    // halves of cycle k at 0.1 + 0.01 k and 0.15 + 0.01 k V, 5 ms each, in averaged words; the
    // half the rising edge leads to (the forward one) goes out first.
    std::vector<std::uint16_t> w = Words();
    w[0] = 32768 + 1000;
    PutCode(w, 5, 0.05);
    PutCode(w, 3, -0.04);
    w[7] = 6;
    PutTimer(w, 9, 0.005);
    w[15] = 4;
    w[19] = 1;
    w[21] = 128;
    auto s = MakeStateLevelTrains();
    ASSERT_TRUE(s->Apply(MakeFrame(22, w), 1000).handled);
    const Bytes bytes = insttest::ProduceFrom(*s, 1000, 1100);
    ASSERT_EQ(bytes.size(), 4u * 2 * 2);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const double low = 0.1 + 0.01 * static_cast<double>(k);
        EXPECT_NEAR((insttest::LittleEndianAt(bytes, 4 * k, 2) - 32768.0) * 10 / 32768, -(low + 0.05), 2e-4);
        EXPECT_NEAR((insttest::LittleEndianAt(bytes, 4 * k + 2, 2) - 32768.0) * 10 / 32768, -low, 2e-4);
    }
}

TEST(LevelTrains, SweepPairsTheAuxiliaryVoltageWithTheCurrent)
{
    // Mode 44 at 0.1 V/s from 0 up 50 mV: a pair of 32-bit sums a millivolt, each of 8 DAC steps'
    // worth of 100 conversions; mode 41 the same 50 points as pairs of codes after the sweep.
    struct Case
    {
        int mode;
        int valueBytes;
        double samples;
    };
    for (const Case c : { Case{ 44, 4, 800 }, Case{ 41, 2, 1 } }) {
        SCOPED_TRACE(c.mode);
        std::vector<std::uint16_t> w = Words();
        w[7] = 6;
        PutTimer(w, 9, 0.001); // a DAC step a millisecond: 0.1 V/s
        w[15] = 50;
        w[17] = 50;
        w[18] = 100;
        w[19] = static_cast<std::uint16_t>(c.mode);
        w[20] = 10;
        w[21] = c.mode == 44 ? 100 : 1;
        w[22] = c.mode == 41 ? 2 : 0;
        w[24] = 1;
        w[25] = 1;
        auto s = MakeStateLevelTrains(0.75);
        ASSERT_TRUE(s->Apply(MakeFrame(13, w), 1000).handled);
        const Bytes bytes = insttest::ProduceFrom(*s, 1000, 1600);
        ASSERT_EQ(bytes.size(), 50u * 2 * static_cast<std::size_t>(c.valueBytes));
        for (std::size_t k = 0; k < 50; k += 7) {
            SCOPED_TRACE(k);
            const std::size_t at = 2 * static_cast<std::size_t>(c.valueBytes) * k;
            const auto volts = [&](std::size_t from) {
                const double v = static_cast<double>(insttest::LittleEndianAt(bytes, from, c.valueBytes));
                return (v / c.samples - 32768) * 10 / 32768;
            };
            EXPECT_NEAR(volts(at), -0.001 * static_cast<double>(k), 1e-3);
            EXPECT_NEAR(volts(at + static_cast<std::size_t>(c.valueBytes)), 0.75, 1e-3);
        }
    }
}
