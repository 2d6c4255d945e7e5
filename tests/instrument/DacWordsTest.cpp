// The instrument's reading of the host's DAC words, step codes, ranges and timers, against words
// the host's own formulas give (worked here by hand, not by the instrument's code).
#include "DacWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// One count of the 10 V DACs.
constexpr double kDacCount = 10.0 * ecinst::kDacScale / 32767.0;

// The host's offset word of x volts, 16.16, with the DAC calibration at 1.
std::uint32_t HostOffsetCode(double x)
{
    return static_cast<std::uint32_t>((x * 32767 / 10 / ecinst::kDacScale + 32768) * 65536 + 0.1);
}

} // namespace

TEST(DacWords, FineWords)
{
    struct Case
    {
        const char* what;
        std::uint16_t word;
        double step;
        double volts;
    };
    const Case cases[] = {
        { "0 V is 32768", 32768, 0.0001, 0.0 },          { "+0.1 V with 0.1 mV steps", 33768, 0.0001, 0.1 },
        { "5 V with 0.2 mV steps", 57768, 0.0002, 5.0 }, { "-1 V with 0.2 mV steps", 27768, 0.0002, -1.0 },
        { "lowest word", 0, 0.0001, -3.2768 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(ecinst::FineVolts(c.word, c.step), c.volts, 1e-12);
    }
}

TEST(DacWords, OffsetWordsComeBackWithinOneCount)
{
    // 10 V has the high half 64715; with its fraction the word is exact.
    EXPECT_EQ(HostOffsetCode(10.0) >> 16, 64715u);
    for (double x : { 10.0, 1.4465, -3.2, 0.5, 0.0, -9.9 }) {
        SCOPED_TRACE(x);
        const std::uint32_t code = HostOffsetCode(x);
        const auto high = static_cast<std::uint16_t>(code >> 16);
        const auto low = static_cast<std::uint16_t>(code & 0xFFFF);
        const double coarse = ecinst::DacVolts(high);
        EXPECT_LE(coarse, x + 1e-12);
        EXPECT_GT(coarse, x - kDacCount);
        EXPECT_NEAR(ecinst::OffsetVolts(high, low), x, 1e-7);
    }
}

TEST(DacWords, StepCodes)
{
    // -0.0001 V with 0.1 mV steps is 2^32 - 65536: low half 0, high half 65535.
    EXPECT_NEAR(ecinst::StepCodeVolts(0, 65535, 0.0001), -0.0001, 1e-15);
    // 2.5 steps of 0.2 mV: 2.5 x 65536 = 163840.
    EXPECT_NEAR(ecinst::StepCodeVolts(163840 & 0xFFFF, 163840 >> 16, 0.0002), 0.0005, 1e-15);
}

TEST(DacWords, DacRanges)
{
    EXPECT_EQ(ecinst::DacStepForRange(0, 1.0), 0.0002);
    EXPECT_EQ(ecinst::DacStepForRange(1, 1.0), 0.0001);
    EXPECT_DOUBLE_EQ(ecinst::DacStepForRange(2, 1.0), 0.65535 / 32768);
    EXPECT_DOUBLE_EQ(ecinst::DacStepForRange(5, 1.0), 0.01 / 32768);
    // An index above 5 keeps the step in use.
    EXPECT_EQ(ecinst::DacStepForRange(6, 0.0002), 0.0002);
}

TEST(DacWords, StepTimers)
{
    // Timer words the host makes for 0.5 ms (mode 0), 5 ms (mode 1, /12) and 0.1 s (mode 2,
    // multiplier 153): each decodes to the time within the timer's resolution.
    EXPECT_NEAR(ecinst::StepTimerSeconds(15536, 0, 1), 0.0005, 1e-12);
    EXPECT_NEAR(ecinst::StepTimerSeconds(23870, 1, 1), 0.005, 12e-8);
    EXPECT_NEAR(ecinst::StepTimerSeconds(177, 2, 153), 0.1, 153e-8);
    // Mode 3: prescaler and multiplier (1000 s: ticks / 12 = 8.33e9, multiplier 127155).
    const double ticks = 1000.0 * 1e8 / 12;
    const auto d = static_cast<std::uint32_t>(ticks / 65536) + 1;
    const auto counter = static_cast<std::uint16_t>(65536 - static_cast<std::uint64_t>(ticks) / d);
    EXPECT_NEAR(ecinst::StepTimerSeconds(counter, 3, d), 1000.0, 12.0 * d * 1e-8);
}

TEST(DacWords, RatesAndRanges)
{
    // The host's rotation word of 2500 rpm (no 0.1 added) and the zero-rate word.
    const auto word = static_cast<std::uint16_t>(2500.0 * 32767 / 10000 / ecinst::kDacScale + 32768);
    EXPECT_NEAR(ecinst::RotationRpm(word), 2500.0, 10000 * ecinst::kDacScale / 32767);
    EXPECT_EQ(ecinst::RotationRpm(32768), 0.0);
    EXPECT_EQ(ecinst::RangeAmpsPerVolt(0, 0), 1.0);
    EXPECT_EQ(ecinst::RangeAmpsPerVolt(0, 3), 2.0);
    EXPECT_DOUBLE_EQ(ecinst::RangeAmpsPerVolt(6, 0), 1e-6);
    EXPECT_EQ(ecinst::RangeAmpsPerVolt(13, 0), 0.0);
}
