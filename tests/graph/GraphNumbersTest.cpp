// The engine's three number formats.
#include "graph/CGraphDraw.h"

#include <gtest/gtest.h>

// Sizes from 1000 up and very small ones take the exponent form, the rest a short decimal form.
// The form is chosen before rounding, so 999.5 prints as 1000 while 1000.5 becomes 1e+3. Trailing
// zeros go: -7.0004 gives -7, but 12.04 keeps its point as "12.".
TEST(GraphNumbers, ShortGeneralForm)
{
    struct Case
    {
        float x;
        const char* text;
    };
    const Case cases[] = {
        { 0.0f, "0" },           { 0.000015f, "1.5e-5" }, { 2000000.0f, "2e+6" }, { -0.000123f, "-1.23e-4" },
        { 1234.5f, "1.234e+3" }, { 1000.5f, "1e+3" },     { 5.0f, "5" },          { -7.0004f, "-7" },
        { 12.04f, "12." },       { 0.5f, "0.5" },         { 0.0123f, "0.0123" },  { 0.005f, "0.005" },
        { 3.25f, "3.25" },       { -0.25f, "-0.25" },     { 123.4f, "123" },      { 999.5f, "1000" },
    };
    CGraphDraw g;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(g.FormatNumber(c.x), c.text);
        // The text also stays in m_szNumber, where the next call overwrites it.
        EXPECT_EQ(g.m_szNumber, c.text);
    }
}

TEST(GraphNumbers, AxisNumbersWithFixedDecimals)
{
    struct Case
    {
        float x;
        int decimals;
        const char* text;
    };
    // Decimals outside 0 to 7 count as 7, so both 9 and -1 give seven. A value that rounds to zero
    // prints as a bare 0, without sign or decimals: -0.001 with 2.
    const Case cases[] = {
        { 0.0f, 3, "0" },
        { 0.1f, 1, "0.1" },
        { -0.001f, 2, "0" },
        { 0.0002f, 4, "0.0002" },
        { 1000.0f, 0, "1000" },
        { 1.5f, 9, "1.5000000" },
        { 9999.5f, 7, "9999.5000000" },
        { -2.0f, -1, "-2.0000000" },
    };
    CGraphDraw g;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(g.FormatAxisNumber(c.x, c.decimals), c.text);
    }
}

// The second argument gives the mantissa's decimals. Exponents lose their leading zero, -07
// becoming -7, but keep their sign.
TEST(GraphNumbers, ScaleFactorsWithShortExponents)
{
    CGraphDraw g;
    EXPECT_EQ(g.FormatScaleFactor(0.001f, 0), "1e-3");
    EXPECT_EQ(g.FormatScaleFactor(1e6f, 0), "1e+6");
    EXPECT_EQ(g.FormatScaleFactor(1e-12f, 0), "1e-12");
    EXPECT_EQ(g.FormatScaleFactor(-2.5e-7f, 2), "-2.50e-7");
    EXPECT_EQ(g.FormatScaleFactor(3.0f, 1), "3.0e+0");
}
