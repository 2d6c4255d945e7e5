// The potential steps of start frames 16 and 17: the two levels in turn, a reading per tick of the
// timer and an end of their own; the integrator's range from the switch word, its baseline words,
// its charge and, with the marks asked for, its resets.
#include "programs/PotentialSteps.h"

#include "InstrumentFrames.h"
#include "InstrumentState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using ecinst::InstrumentState;
using insttest::MakeFrame;
using Bytes = std::vector<std::uint8_t>;

namespace {

// What the host puts in the 37 words of frames 16 and 17: 0.5 V then 0 V, ten readings a step,
// a reading every 10 ms, on 1e-6 A/V.
struct StepFrame
{
    int mode = 4;
    std::uint32_t points = 40;
    std::uint32_t perStep = 10;
    std::uint32_t samples = 4000;
    bool ir = false;
    bool marks = false;

    std::vector<std::uint16_t> Words() const
    {
        std::vector<std::uint16_t> w(37, 0);
        w[0] = 32768;
        w[1] = 32768;
        w[5] = 32768 + 5000;
        w[6] = 32768;
        w[7] = 6;
        w[9] = static_cast<std::uint16_t>(65536 - 1000000 / 16); // 10 ms: 16 x 62500 ticks
        w[10] = 2;
        w[11] = 16;
        w[15] = static_cast<std::uint16_t>(points);
        w[17] = static_cast<std::uint16_t>(perStep);
        w[19] = static_cast<std::uint16_t>(mode);
        w[21] = static_cast<std::uint16_t>(samples & 0xFFFF);
        w[22] = static_cast<std::uint16_t>(samples >> 16);
        w[29] = marks ? 1 : 0;
        w[33] = ir ? 1 : 0;
        return w;
    }
};

std::unique_ptr<InstrumentState> MakeStatePotentialSteps(double ohms)
{
    ecinst::CellParams p;
    p.r = ohms;
    auto s = std::make_unique<InstrumentState>(ecinst::MakeCell("resistor", p), ecinst::InstrumentConfig{});
    s->Apply(MakeFrame(74, { 1 }), 0); // 0.1 mV steps
    s->Apply(MakeFrame(2, {}), 0);
    return s;
}

double WordVolts(const Bytes& b, std::size_t at)
{
    return (static_cast<double>(insttest::LittleEndianAt(b, at, 2)) - 32768) * 10 / 32768;
}

} // namespace

TEST(PotentialSteps, IntegratorRangeFromTheSwitchWord)
{
    struct Case
    {
        std::uint16_t word;
        double range;
    };
    constexpr Case kCases[] = { { 10, 1e-6 }, { 74, 1e-7 }, { 106, 1e-8 }, { 122, 1e-9 }, { 4, 1e-6 } };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.word);
        EXPECT_NEAR(ecinst::IntegratorRange(c.word), c.range, c.range * 1e-12);
    }
}

TEST(PotentialSteps, LevelsAlternateAReadingATick)
{
    // 1 MOhm: -0.5 V at the converter on the first level, 0 on the second; the iR word leads
    // each 32-bit sum.
    StepFrame f;
    f.ir = true;
    auto s = MakeStatePotentialSteps(1e6);
    ASSERT_TRUE(s->Apply(MakeFrame(16, f.Words()), 1000).handled);
    ASSERT_NE(s->RunningProgram(), nullptr);
    EXPECT_NEAR(s->AppliedPotential(1000), 0.5, 1e-9);
    EXPECT_TRUE(insttest::ProduceFrom(*s, 1000, 1009).empty());
    const Bytes bytes = insttest::ProduceFrom(*s, 1010, 1400);
    ASSERT_EQ(bytes.size(), 40u * 6);
    for (std::size_t k = 0; k < 40; ++k) {
        SCOPED_TRACE(k);
        const double level = (k / 10) % 2 == 0 ? 0.5 : 0.0;
        EXPECT_NEAR((insttest::LittleEndianAt(bytes, 6 * k, 2) - 32768.0) * 10.256 / 32768 / 16, level, 2e-5);
        EXPECT_NEAR((insttest::LittleEndianAt(bytes, 6 * k + 2, 4) / 4000.0 - 32768) * 10 / 32768, -level, 1e-6);
    }
    // The steps end by themselves after their last reading, holding the last level.
    EXPECT_NEAR(s->AppliedPotential(1500), 0.0, 1e-9);
    EXPECT_EQ(s->RunningProgram(), nullptr);
}

TEST(PotentialSteps, IntegratorSendsItsBaselineThenItsCharge)
{
    // 0.5 uA into 1e-7 C/V: 5 V a second off the 12.5 mV the integrator starts from.
    auto s = MakeStatePotentialSteps(1e6);
    s->Apply(MakeFrame(120, { 74 }), 900);
    StepFrame f;
    f.mode = 12;
    ASSERT_TRUE(s->Apply(MakeFrame(17, f.Words()), 1000).handled);
    const Bytes bytes = insttest::ProduceFrom(*s, 1000, 1400);
    ASSERT_EQ(bytes.size(), 4u + 40 * 2);
    EXPECT_NEAR(WordVolts(bytes, 0), 0.0, 1e-9);
    EXPECT_NEAR(WordVolts(bytes, 2), ecinst::PotentialSteps::kIntegratorOffsetVolts, 10.0 / 32768);
    for (std::size_t k = 0; k < 40; ++k) {
        // The time spent at 0.5 V: the first and the third step.
        const double t = 0.01 * static_cast<double>(k + 1);
        const double atHalfVolt = std::min(t, 0.1) + std::clamp(t - 0.2, 0.0, 0.1);
        EXPECT_NEAR(WordVolts(bytes, 4 + 2 * k), 0.0125 - 0.5e-6 * atHalfVolt / 1e-7, 10.0 / 32768) << k;
    }
}

TEST(PotentialSteps, IntegratorResetsAndMarksTheReading)
{
    // 50 uA into 1e-6 C/V: 50 V a second, past 9 V in the 19th tick. Only that reading is odd;
    // after it the output starts again 60 mV below 0 and the charge since the middle of the tick.
    auto s = MakeStatePotentialSteps(1e4);
    s->Apply(MakeFrame(120, { 10 }), 900);
    StepFrame f;
    f.mode = 12;
    f.points = 20;
    f.perStep = 20;
    f.marks = true;
    ASSERT_TRUE(s->Apply(MakeFrame(17, f.Words()), 1000).handled);
    const Bytes bytes = insttest::ProduceFrom(*s, 1000, 1200);
    ASSERT_EQ(bytes.size(), 4u + 20 * 2);
    for (std::size_t k = 0; k < 20; ++k) {
        SCOPED_TRACE(k);
        const std::uint64_t word = insttest::LittleEndianAt(bytes, 4 + 2 * k, 2);
        EXPECT_EQ(word & 1, k == 18 ? 1u : 0u);
        const double t = 0.01 * static_cast<double>(k + 1);
        const double expected = k < 18 ? 0.0125 - 50 * t : -0.06 - 50 * (t - 0.185);
        EXPECT_NEAR(WordVolts(bytes, 4 + 2 * k), expected, 2 * 10.0 / 32768);
    }
}
