// The sine generator's words: the frequency word on the clock of the frequency's band, the
// frequency it really produces, the amplitude code in its range with the high-frequency boost.
#include "engine/sinegenerator.h"

#include <gtest/gtest.h>

// Each row ties a frequency to the clock it is generated on and to the truncated word W = hz x
// 2^28 / clock. Two rows pin a band edge: 100.5 Hz keeps divider 1, while 100 Hz already takes 10.
TEST(SineGenerator, FrequencyWordAndProducedFrequency)
{
    struct Case
    {
        const char* what;
        float hz;
        int divider;
        int secondOn;
        // Holds 256 less the division: 252 divides by 4, 216 by 40 and 56 by 200. It is 0 while
        // the second divider is off.
        int second;
        long word;
        float produced;
    };
    // Produced frequencies from clock / 2^28 x W.
    const Case cases[] = {
        { "1 kHz on the 50 MHz clock", 1000.0f, 1, 0, 0, 5368, 999.868f },
        { "100.5 Hz still on the 50 MHz clock", 100.5f, 1, 0, 0, 539, 100.3966f },
        { "100 Hz on the 5 MHz clock", 100.0f, 10, 0, 0, 5368, 99.9868f },
        { "10 Hz on the 500 kHz clock", 10.0f, 100, 0, 0, 5368, 9.99868f },
        { "1 Hz: 50 kHz, the second divider by 4", 1.0f, 250, 1, 252, 5368, 0.999868f },
        { "0.1 Hz: 5 kHz, by 40", 0.1f, 250, 1, 216, 5368, 0.0999868f },
        { "0.01 Hz: 1 kHz, by 200", 0.01f, 250, 1, 56, 2684, 0.00999868f },
        { "1 MHz: a word beyond 14 bits", 1e6f, 1, 0, 0, 5368709, 1e6f },
        { "1.2 MHz: 6442450.94 truncated, not rounded", 1.2e6f, 1, 0, 0, 6442450, 1199999.9f },
        { "2.5 MHz: 13421772.8 truncated", 2.5e6f, 1, 0, 0, 13421772, 2499999.9f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::SineWords w = engine::SineGenerator(c.hz, 0.5f);
        EXPECT_EQ(w.clockDivider, c.divider);
        EXPECT_EQ(w.secondDividerOn, c.secondOn);
        EXPECT_EQ(w.secondDivider, c.second);
        EXPECT_EQ(w.frequencyLow + 16384L * w.frequencyHigh, c.word);
        // The sum above would also match a low half that spilled past 14 bits, so the split is
        // checked by itself: 1 MHz gives 5368709 = 327 x 16384 + 11141.
        EXPECT_LT(w.frequencyLow, 16384);
        EXPECT_NEAR(w.produced, c.produced, c.produced * 2e-6);
    }
    // The amplitude must not reach the frequency word: 0.025 V gives the same 5368 as 0.5 V does
    // in the table.
    const engine::SineWords k1 = engine::SineGenerator(1000.0f, 0.025f);
    EXPECT_EQ(k1.frequencyLow, 5368);
    EXPECT_EQ(k1.frequencyHigh, 0);
}

TEST(SineGenerator, AmplitudeCodeRangeAndBoost)
{
    struct Case
    {
        const char* what;
        float hz;
        float volts;
        int code;
        int range;
    };
    // The codes fit about 5790 a volt, truncated, and ten times that in the tenth range: 0.1 V
    // gives 579, 5 mV gives 289. A boosted amplitude is held at 0.707 V, hence 4093 and not 4095.
    // 0.0999 V would need about 5784 in the tenth range and stops at 4095.
    const Case cases[] = {
        { "5 mV below 120 kHz: the tenth range", 1000.0f, 0.005f, 289, 0 },
        { "0.5 V at 3 MHz boosted past 0.707 V and held", 3e6f, 0.5f, 4093, 1 },
        { "0.1 V takes the full range", 1000.0f, 0.1f, 579, 1 },
        { "0.0999 V takes the tenth range, held at its full code", 1000.0f, 0.0999f, 4095, 0 },
        { "50 mV in the tenth range", 1000.0f, 0.05f, 2895, 0 },
        { "120 kHz takes no boost", 120000.0f, 0.05f, 2895, 0 },
        { "120.001 kHz is raised by 1/0.995", 120001.0f, 0.05f, 2909, 0 },
        { "no amplitude", 1000.0f, 0.0f, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::SineWords w = engine::SineGenerator(c.hz, c.volts);
        EXPECT_EQ(w.amplitudeCode, c.code);
        EXPECT_EQ(w.amplitudeRange, c.range);
    }
}
