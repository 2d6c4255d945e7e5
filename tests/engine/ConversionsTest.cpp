// The instrument's words from volts, seconds and rates: DAC words, step codes, range scales,
// timer and averaging words, and the 1-2-5 rounding.
#include "engine/conversions.h"

#include "engine/fullscale.h"

#include <gtest/gtest.h>

namespace {

// One volt comes to about 3195 DAC counts at this scale, so the 16-bit span reaches about 10.26 V
// either side of 32768. That is why 10 V and -10 V still fit, at 64715 and 820, while 20 V and -20
// V run into the ends.
constexpr float kK = 1.02564f; // DAC scale with the calibration factor 1

} // namespace

// Bipolar words are centred on 32768, which stands for 0 V. The fine word adds volts divided by
// the step size: 0.1 V at 1e-4 V gives 1000 counts, and 0.2 V at 2e-4 V gives the same. It may
// exceed 65535, as 3.3 V does, so a caller has to keep the voltage in reach; the offset code
// clamps instead.
TEST(Conversions, DacWords)
{
    struct Case
    {
        const char* what;
        int word;
        int expected;
    };
    const Case cases[] = {
        { "fine 0 V", engine::FineDacWord(0.0f, 1e-4f), 32768 },
        { "fine 0.1 V", engine::FineDacWord(0.1f, 1e-4f), 33768 },
        { "fine -0.1 V", engine::FineDacWord(-0.1f, 1e-4f), 31768 },
        { "fine 0.2 V in the wide range", engine::FineDacWord(0.2f, 2e-4f), 33768 },
        { "fine past the DAC's reach is not wrapped here", engine::FineDacWord(3.3f, 1e-4f), 65768 },
        { "offset 10 V, high half", engine::OffsetDacCode(10.0f, kK).High(), 64715 },
        { "offset 0 V, high half", engine::OffsetDacCode(0.0f, kK).High(), 32768 },
        { "offset 0 V, fraction", engine::OffsetDacCode(0.0f, kK).Low(), 0 },
        { "offset -10 V, high half", engine::OffsetDacCode(-10.0f, kK).High(), 820 },
        { "offset beyond the DAC is held at its end", engine::OffsetDacCode(20.0f, kK).High(), 65535 },
        { "offset below the DAC is held at 0", engine::OffsetDacCode(-20.0f, kK).High(), 0 },
        { "electrode 2 at -1 V", engine::E2DacWord(-1.0f, kK), 29573 },
        { "auxiliary 0 V", engine::AuxDacWord(0.0f, kK), 32768 },
        { "auxiliary 5 V", engine::AuxDacWord(5.0f, kK), 48742 },
        { "iR level 1 V", engine::IrLevelWord(1.0f), 6553 },
        { "rotation at rest", engine::RotationWord(0.0f, 1.0f), 32768 },
        { "rotation 1000 rpm", engine::RotationWord(1000.0f, 1.0f), 35962 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.word, c.expected);
    }
}

// The high word holds whole steps and the low word the fraction in 65536ths. 0.375 over 0.25 is
// 1.5 steps, hence 1 and 32768; both inputs are exact in binary, so the fraction can be compared
// exactly. Minus one step is 0xFFFF0000, hence 65535 and 0.
TEST(Conversions, StepCodesAreTwosComplementIn16Dot16)
{
    struct Case
    {
        const char* what;
        engine::Word32 code;
        // A negative value means the fraction is not compared. For -1 mV the code is about -3.19
        // counts, whose high word is the floor, -4, or 65532 unsigned.
        int low;
        int high;
    };
    const Case cases[] = {
        { "one step down", engine::StepCode(-0.0001f, 1e-4f), 0, 65535 },
        { "one step up", engine::StepCode(0.0001f, 1e-4f), 0, 1 },
        { "one and a half steps", engine::StepCode(0.375f, 0.25f), 32768, 1 },
        { "4 mV", engine::StepCode(0.004f, 1e-4f), 0, 40 },
        { "zero", engine::StepCode(0.0f, 1e-4f), 0, 0 },
        { "scaled: 0 wraps to 0", engine::ScaledStepCode(0.0f, kK), 0, 0 },
        { "scaled: 1 mV is 3.19 DAC counts", engine::ScaledStepCode(0.001f, kK), -1, 3 },
        { "scaled: -1 mV", engine::ScaledStepCode(-0.001f, kK), -1, 65532 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.low >= 0) {
            EXPECT_EQ(c.code.Low(), c.low);
        }
        EXPECT_EQ(c.code.High(), c.high);
    }
}

// The counter is loaded with 65536 minus the ticks to count, at 10 ns a tick. Longer times move
// from plain ticks to ticks by 12, then to a multiplier, then to both. For 60 s, 6e9 / 12 / 7630
// is about 65530.8, which leaves 6; 7629 would still overflow 16 bits.
TEST(Conversions, SamplingTimerModes)
{
    struct Case
    {
        float t;
        int counter;
        int mode;
        bool hasMultiplier;
        // Compared only when hasMultiplier is set; the 0 in the other rows is a filler.
        std::uint32_t multiplier;
    };
    const Case cases[] = {
        { 0.0005f, 15536, 0, false, 0 },        // 50000 ticks
        { 0.005f, 65536 - 41666, 1, false, 0 }, // 500000 ticks by 12
        { 0.1f, 177, 2, true, 153 },            // 1e7 ticks: 65536 - 1e7 / 153
        { 60.0f, 6, 3, true, 7630 },            // 6e9 ticks need the prescaler as well
        { 6.5535e-4f, 1, 0, false, 0 },         // the counter's last value in mode 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        const engine::TimerWords w = engine::SamplingTimer(c.t);
        EXPECT_EQ(w.counter, c.counter);
        EXPECT_EQ(w.mode, c.mode);
        EXPECT_EQ(w.hasMultiplier, c.hasMultiplier);
        if (c.hasMultiplier) {
            EXPECT_EQ(w.multiplier, c.multiplier);
        }
    }
}

// The sample count is rounded down to a power of two, so averaging never outlasts the interval
// unless not even one conversion fits; then it stays at 1. An exact fit of 256 must not drop to
// 128 through float error.
TEST(Conversions, AveragingIsThePowerOfTwoThatFits)
{
    struct Case
    {
        float interval;
        int samples;
        int exponent;
    };
    const Case cases[] = {
        { 0.001f, 256, 8 },    // 500 conversions of 2 us
        { 1.0f, 32768, 15 },   // capped
        { 1e-6f, 1, 0 },       // shorter than one conversion
        { 0.000512f, 256, 8 }, // exactly 256 conversions
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        const engine::Averaging a = engine::AveragingPow2(c.interval, 2e-6f);
        EXPECT_EQ(a.samples, c.samples);
        EXPECT_EQ(a.exponent, c.exponent);
    }
}

TEST(Conversions, RangeScalesAndNiceRounding)
{
    EXPECT_EQ(engine::NominalRangeScale(0, 0), 1.0f);
    EXPECT_EQ(engine::NominalRangeScale(0, 3), 2.0f);
    EXPECT_EQ(engine::NominalRangeScale(1, 3), 0.1f);
    EXPECT_EQ(engine::NominalRangeScale(6, 0), 1e-6f);
    EXPECT_EQ(engine::NominalRangeScale(12, 0), 1e-12f);
    // Ranges outside 0 to 12 yield 0, so a caller must rule them out before dividing by the scale.
    EXPECT_EQ(engine::NominalRangeScale(13, 0), 0.0f);
    EXPECT_EQ(engine::NominalRangeScale(-1, 0), 0.0f);

    struct Case
    {
        float x;
        float expected;
    };
    // Values go up to the next whole multiple of their decade, so 2.3 gives 3 and 230 gives 300. A
    // tiny excess over a multiple is tolerated and returned unchanged, as with 10.00005.
    const Case cases[] = { { 9.5f, 10.0f }, { 10.00005f, 10.00005f }, { 2.3f, 3.0f }, { 0.042f, 0.05f },
                           { 7.0f, 7.0f },  { 230.0f, 300.0f },       { 1.0f, 1.0f },
                           // The floats of the bounds lie beyond the decimal 10.0001 and 0.999999.
                           { 10.0001f, 20.0f }, { 0.999999f, 1.0f } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_FLOAT_EQ(engine::RoundUpNice(c.x), c.expected);
    }
}
