// Number texts: three-digit exponents with exact padding, the rest of printf unchanged, the
// decimal reading rules and float -> int conversions without overflow.
#include "platform/numtext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

namespace {

struct FloatCase
{
    const char* what;
    // Must take exactly one double, since the test passes c.value and nothing else.
    const char* fmt;
    double value;
    const char* expected;
};

constexpr double kInf = std::numeric_limits<double>::infinity();

// Padding is worked out after the exponent has grown. For "%12.3e" and 0.1, the text 1.000e-001
// has 10 characters and gets two spaces, where the two-digit form would get three. The last row
// has exponent look-alikes in its literal text, so widening may touch converted numbers only, not
// the finished string.
const FloatCase kFloatCases[] = {
    { "two exponent digits widened", "%.3e", 0.1, "1.000e-001" },
    { "negative mantissa", "%.3e", -1.234e-5, "-1.234e-005" },
    { "default precision", "%e", 0.0, "0.000000e+000" },
    { "upper case", "%E", 12345.678, "1.234568E+004" },
    { "three digits stay", "%.2e", 1e100, "1.00e+100" },
    { "tiny exponent", "%.0e", 1e-300, "1e-300" },
    { "point kept by #", "%#.0e", 1e-3, "1.e-003" },
    { "g in exponent style", "%g", 1e-5, "1e-005" },
    { "g in fixed style", "%g", 0.0001, "0.0001" },
    { "g large", "%g", 123456789.0, "1.23457e+008" },
    { "G", "%G", 1e-10, "1E-010" },
    { "g with a three-digit exponent", "%g", 1e100, "1e+100" },
    { "width counts the third digit", "%12.3e", 0.1, "  1.000e-001" },
    { "width already filled", "%10.3e", 0.1, "1.000e-001" },
    { "left justified", "%-12.3e|", 0.1, "1.000e-001  |" },
    { "zeros after the sign", "%012.3e", -0.1, "-01.000e-001" },
    { "minus beats zero", "%-012.3e|", -0.1, "-1.000e-001 |" },
    { "plus sign", "%+.2e", 1.5, "+1.50e+000" },
    { "space sign", "% .1e", 2.0, " 2.0e+000" },
    { "g with width", "%10.3g", 1234567.0, " 1.23e+006" },
    { "infinity not zero padded", "%08e", kInf, "     inf" },
    { "negative infinity", "%e", -kInf, "-inf" },
    { "fixed untouched", "%8.3f", -1.5, "  -1.500" },
    { "fixed rounding", "%.4f", 3.14159, "3.1416" },
    { "literal text untouched", "e-05 %.1e e+07", 10.0, "e-05 1.0e+001 e+07" },
};

TEST(Format, FloatConversions)
{
    for (const auto& c : kFloatCases) {
        SCOPED_TRACE(c.what);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        EXPECT_EQ(plat::Format(c.fmt, c.value), c.expected);
#pragma GCC diagnostic pop
    }
}

TEST(Format, StarWidthAndPrecisionAndLongDouble)
{
    // 5.00e-001 has 9 characters, so a width of 12 adds three spaces.
    EXPECT_EQ(plat::Format("%*.*e", 12, 2, 0.5), "   5.00e-001");
    // A negative star width means left justified with the width 12.
    EXPECT_EQ(plat::Format("%*.2e|", -12, 0.5), "5.00e-001   |");
    // A negative star precision counts as not given, so the default of six digits applies.
    EXPECT_EQ(plat::Format("%.*f", -1, 0.5), "0.500000");
    EXPECT_EQ(plat::Format("%.1Le", 0.25L), "2.5e-001");
}

TEST(Format, StatusLineOfARun)
{
    // Arguments of different types follow each other, so each must be fetched with its own size
    // and type for the later ones to come out right.
    EXPECT_EQ(plat::Format("Seg = %ld  E = %+.4fV  i = %+.3eA  Q = %+.3eC", 3L, 0.5, -1.2e-6, 0.0),
              "Seg = 3  E = +0.5000V  i = -1.200e-006A  Q = +0.000e+000C");
}

TEST(Format, Integers)
{
    EXPECT_EQ(plat::Format("%5d|%-5d|%05d|%+d|%.3d", 42, 42, 42, 5, 7), "   42|42   |00042|+5|007");
    EXPECT_EQ(plat::Format("%x %X %#o %u", 255u, 255u, 8u, static_cast<unsigned>(-1)), "ff FF 010 4294967295");
    // The magnitude of LLONG_MIN does not fit a long long, so the digits cannot be made by simply
    // negating the value.
    EXPECT_EQ(plat::Format("%lld %ld", LLONG_MIN, -7L), "-9223372036854775808 -7");
    // The length modifiers cut the values down: 257 modulo 256 and 65537 modulo 65536 both leave
    // 1.
    EXPECT_EQ(plat::Format("%hhd %hu", 257, 65537u), "1 1");
    EXPECT_EQ(plat::Format("%zu %i", std::size_t(7), -3), "7 -3");
    EXPECT_EQ(plat::Format("100%% of %d", 3), "100% of 3");
}

TEST(Format, TextCountsCharacters)
{
    // The omega takes two bytes but counts as one character, so three characters in a width of 6
    // get three spaces. The literal is split because the hex escape would otherwise swallow "ab"
    // as further digits.
    EXPECT_EQ(plat::Format("%-6s|",
                           "\xCE\xA9"
                           "ab"),
              "\xCE\xA9"
              "ab   |");
    // The precision counts characters too: two of them are kept here, which is three bytes, and
    // the omega is not cut in half.
    EXPECT_EQ(plat::Format("%.2s|",
                           "\xCE\xA9"
                           "ab"),
              "\xCE\xA9"
              "a|");
    EXPECT_EQ(plat::Format("%5s|", "ab"), "   ab|");
    // The code 0xB0 is written as its two-byte UTF-8 form, not as a single raw byte.
    EXPECT_EQ(plat::Format("%c%3c|%c", 'x', 'a', 0xB0), "x  a|\xC2\xB0");
    EXPECT_EQ(plat::Format("%ls", L"\u00b5A"),
              "\xC2\xB5"
              "A");
    // Long results must come out whole: 5000 characters of text here, and below 301 digits, a
    // point and three decimals, which make 305.
    std::string longText(5000, 'z');
    EXPECT_EQ(plat::Format("<%s>", longText.c_str()), "<" + longText + ">");
    EXPECT_EQ(plat::Format("%.3f", 1e300).size(), 305u);
}

struct ParseCase
{
    const char* text;
    double value;
    // Characters consumed, leading blanks included; 0 means that no number was found.
    std::ptrdiff_t used;
};

// An exponent without digits is given back, so "1e+" reads 1 and stops after one character. In
// "0x10" only the zero is read, and a comma ends the number. Overflow gives infinity and underflow
// gives zero, yet the whole text is still consumed.
const ParseCase kParseCases[] = {
    { "  -1.5e-3x", -1.5e-3, 9 },
    { "e5", 0.0, 0 },
    { ".", 0.0, 0 },
    { "-", 0.0, 0 },
    { "   ", 0.0, 0 },
    { "1e", 1.0, 1 },
    { "1e+", 1.0, 1 },
    { "2E-x", 2.0, 1 },
    { "+.5", 0.5, 3 },
    { "5.", 5.0, 2 },
    { "\t\r\n\f\v7", 7.0, 6 },
    { "1.2.3", 1.2, 3 },
    { "1E3", 1000.0, 3 },
    { "12,5", 12.0, 2 },
    { "inf", 0.0, 0 },
    { "nan", 0.0, 0 },
    { "0x10", 0.0, 1 },
    { "3.14159265358979", 3.14159265358979, 16 },
    { "1e400", kInf, 5 },
    { "-1e400", -kInf, 6 },
    { "1e-400", 0.0, 6 },
    { "0.000e99999999999", 0.0, 17 },
    { "123456789012345678901234567890", 1.2345678901234568e29, 30 },
};

TEST(ParseDouble, ReadingRules)
{
    for (const auto& c : kParseCases) {
        SCOPED_TRACE(c.text);
        const char* end = nullptr;
        EXPECT_EQ(plat::ParseDouble(c.text, &end), c.value);
        // The value alone is ambiguous: "-" and "1e-400" both give 0.0, and only the end position,
        // 0 against 6, tells them apart.
        EXPECT_EQ(end - c.text, c.used);
    }
    EXPECT_EQ(plat::ParseDouble(std::string(" 4.25 V")), 4.25);
    EXPECT_EQ(plat::ParseDouble(static_cast<const char*>(nullptr)), 0.0);
}

TEST(ParseInt, ReadingRulesAndSaturation)
{
    const char* text = " -42abc";
    const char* end = nullptr;
    EXPECT_EQ(plat::ParseInt(text, &end), -42);
    EXPECT_EQ(end - text, 4);
    text = "- 5";
    // A blank after the sign means no number, and the end goes back to the start of the text
    // instead of staying behind the sign.
    EXPECT_EQ(plat::ParseInt(text, &end), 0);
    EXPECT_EQ(end, text);
    EXPECT_EQ(plat::ParseInt("+7"), 7);
    EXPECT_EQ(plat::ParseInt("12.7"), 12);
    EXPECT_EQ(plat::ParseInt("1e3"), 1);
    EXPECT_EQ(plat::ParseInt("x"), 0);
    EXPECT_EQ(plat::ParseInt("99999999999"), INT_MAX);
    EXPECT_EQ(plat::ParseInt("-99999999999"), INT_MIN);
    // The same digits that saturate an int fit a 64-bit long.
    EXPECT_EQ(plat::ParseLong("99999999999"), 99999999999L);
    EXPECT_EQ(plat::ParseLong("-9223372036854775808"), LONG_MIN);
    // One more than LONG_MAX, so it is clamped, while the same digits with a minus sign are
    // exactly LONG_MIN.
    EXPECT_EQ(plat::ParseLong("9223372036854775808"), LONG_MAX);
    EXPECT_EQ(plat::ParseLong("-99999999999999999999999"), LONG_MIN);
}

TEST(ParseWhole, NarrowTypesRefuseWhatTheyCannotHold)
{
    struct IntCase
    {
        const char* text;
        bool read;
        int value; // as read, else the value left as it was (7)
    };
    // 4294967299 is 2^32 + 3 and would turn into 3 if it were merely cut to 32 bits. Trailing text
    // and an empty text are refused too.
    const IntCase ints[] = {
        { "2147483647", true, INT_MAX },   { "-2147483648", true, INT_MIN }, { "2147483648", false, 7 },
        { "-2147483649", false, 7 },       { "4294967299", false, 7 },       { "99999999999999999999999", false, 7 },
        { "12", true, 12 },                { "12x", false, 7 },              { "", false, 7 },
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.text);
        // Starts at 7, which no accepted row yields, so a refused text that still wrote a result
        // would show up.
        int value = 7;
        EXPECT_EQ(plat::ParseWhole(c.text, value), c.read);
        EXPECT_EQ(value, c.value);
    }
    struct FloatCase
    {
        const char* text;
        bool read;
        float value;
    };
    // As a double, 3.40282347e+38 lies slightly above FLT_MAX but rounds to it, so a plain
    // comparison with FLT_MAX would wrongly refuse it. 3.4028236e38 is past the rounding boundary
    // and is refused. Too small is no failure: 1e-50 reads as zero.
    const FloatCase floats[] = {
        { "3.40282347e+38", true, FLT_MAX }, // the largest float as %.9g writes it
        { "-3.40282347e+38", true, -FLT_MAX }, { "3.4028236e38", false, 7.0f }, { "1e39", false, 7.0f },
        { "-1e300", false, 7.0f },           { "1e400", false, 7.0f },          { "1e-50", true, 0.0f },
        { "0.1", true, 0.1f },
    };
    for (const FloatCase& c : floats) {
        SCOPED_TRACE(c.text);
        float value = 7.0f;
        EXPECT_EQ(plat::ParseWhole(c.text, value), c.read);
        EXPECT_EQ(value, c.value);
    }
}

TEST(ToIntChecked, TruncatesOrFallsBack)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(plat::ToIntChecked(2.9), 2);
    EXPECT_EQ(plat::ToIntChecked(-2.9), -2);
    EXPECT_EQ(plat::ToIntChecked(-2147483648.0, 5), INT_MIN);
    // The limit applies to the truncated value, so everything below 2147483648 still gives
    // INT_MAX.
    EXPECT_EQ(plat::ToIntChecked(2147483647.9, 5), INT_MAX);
    EXPECT_EQ(plat::ToIntChecked(2147483648.0, 5), 5);
    EXPECT_EQ(plat::ToIntChecked(-2147483649.0, 5), 5);
    // NaN compares false with everything, so a range check has to send it to the fallback
    // explicitly or by the way it is phrased.
    EXPECT_EQ(plat::ToIntChecked(nan, 5), 5);
    EXPECT_EQ(plat::ToIntChecked(kInf, 5), 5);
}

TEST(RoundToIntChecked, HalfAwayFromZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Rounding ties to even would give 2 here and -2 below.
    EXPECT_EQ(plat::RoundToIntChecked(2.5), 3);
    EXPECT_EQ(plat::RoundToIntChecked(-2.5), -3);
    EXPECT_EQ(plat::RoundToIntChecked(2.4999), 2);
    // The accepted range is shifted by a half compared with truncation: .4 still rounds to
    // INT_MAX, while .5 would round to 2147483648 and takes the fallback.
    EXPECT_EQ(plat::RoundToIntChecked(2147483647.4, 5), INT_MAX);
    EXPECT_EQ(plat::RoundToIntChecked(2147483647.5, 5), 5);
    // The lower end mirrors this: -2147483648.5 would round to -2147483649, which no int holds.
    EXPECT_EQ(plat::RoundToIntChecked(-2147483648.4, 5), INT_MIN);
    EXPECT_EQ(plat::RoundToIntChecked(-2147483648.5, 5), 5);
    EXPECT_EQ(plat::RoundToIntChecked(nan, 5), 5);
    EXPECT_EQ(plat::RoundToIntChecked(-kInf, 5), 5);
}

} // namespace
