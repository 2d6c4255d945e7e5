// The live plot's full-scale steps, including the scales and values on which the stepping
// would never end.
#include "engine/fullscale.h"

#include <gtest/gtest.h>

#include <limits>

// The scale climbs through 1, 2 and 5 times a power of ten until it covers the current. A result
// of 0 means there is no scale to step to.
TEST(FullScale, QuietGraphSteps)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        float scale;
        float current;
        float expected;
    };
    // 3e38 is still a finite float, but the next step, 5e38, exceeds the largest one, about
    // 3.4e38, so it ends in 0 like infinity.
    const Case cases[] = {
        { "3.2e-6 over 1e-6: 2e-6 is not enough", 1e-6f, 3.2e-6f, 5e-6f },
        { "1.5e-6 over 1e-6", 1e-6f, 1.5e-6f, 2e-6f },
        { "past 10 A: the next decade", 10.0f, 15.0f, 20.0f },
        { "within the 1.001 slack", 1e-6f, 1.0005e-6f, 1e-6f },
        { "a zero scale starts from the current's decade", 0.0f, 3.2e-6f, 5e-6f },
        { "a negative scale likewise", -9.0f, 3.2e-6f, 5e-6f },
        { "a zero current on a zero scale: nothing to step to", 0.0f, 0.0f, 0.0f },
        { "NaN", 1e-6f, kNaN, 0.0f },
        { "infinity", 1e-6f, kInf, 0.0f },
        { "past the floats", 1e-6f, 3e38f, 0.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A NaN result fails here too, as NaN equals nothing.
        EXPECT_FLOAT_EQ(engine::StepUpFullScale(c.scale, c.current), c.expected);
    }
    // The stepping must also finish across 36 decades; only a lower bound is checked.
    EXPECT_GE(engine::StepUpFullScale(1e-6f, 1e30f), 1e30f);
}

TEST(FullScale, CeilingsOfValuesThatAreNotPositive)
{
    // None of these values has a decade to start from.
    for (const float a : { 0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN() }) {
        SCOPED_TRACE(a);
        EXPECT_EQ(engine::Ceiling125(a), 0.0f);
        EXPECT_EQ(engine::CeilingNextInteger(a), 0.0f);
    }
    EXPECT_FLOAT_EQ(engine::CeilingNextInteger(3.7e4f), 4e4f);
    // The mantissa 9.2 rounds up to 10, which is 1 in the next decade.
    EXPECT_FLOAT_EQ(engine::CeilingNextInteger(9.2f), 10.0f);
    // The float of 10.0001 lies above the decimal bound: a decade up, mantissa 1.00001.
    EXPECT_FLOAT_EQ(engine::Ceiling125(10.0001f), 20.0f);
    EXPECT_FLOAT_EQ(engine::CeilingNextInteger(10.0001f), 20.0f);
    EXPECT_FLOAT_EQ(engine::Ceiling125(0.999999f), 1.0f);
}
