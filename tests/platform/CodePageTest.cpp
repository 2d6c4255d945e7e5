// The code page and UTF-16LE codecs: every byte maps, survival decides the stored form of a
// data-file string, malformed input never breaks the conversion.
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePage, AllBytesRoundTrip)
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    const std::string utf8 = plat::CodePageToUtf8(bytes);
    EXPECT_TRUE(plat::IsValidUtf8(utf8));
    EXPECT_EQ(plat::Utf8ToCodePage(utf8), bytes);
    EXPECT_EQ(plat::Utf8Length(utf8), 256u);
}

TEST(CodePage, Mapping)
{
    EXPECT_EQ(plat::CodePageToUtf8("\x80\x99\x81\xB5\xE9"), "\xE2\x82\xAC\xE2\x84\xA2\xC2\x81\xC2\xB5\xC3\xA9");
    EXPECT_EQ(plat::Utf8ToCodePage("\xE2\x82\xAC"
                                   "5 \xC2\xB0"
                                   "C"),
              "\x80"
              "5 \xB0"
              "C");
    EXPECT_EQ(plat::Utf8ToCodePage("\xCE\xA9 \xF0\x9F\x98\x80"), "? ?");
    EXPECT_EQ(plat::Utf8ToCodePage("a\xFF"
                                   "b"),
              "a?b");
}

struct SurvivalCase
{
    const char* text;
    bool survives;
};

constexpr SurvivalCase kSurvival[] = {
    { "Verdana", true },
    { "", true },
    { "Caf\xC3\xA9 \xE2\x82\xAC 1\xC2\xB5"
      "A",
      true },
    { "\xCE\xA9", false },
    { "R = 5 k\xCE\xA9", false },
    { "\xE6\x97\xA5\xE6\x9C\xAC", false },
    { "a\xFF", false }, // malformed UTF-8 does not come back as it was
};

TEST(CodePage, Survival)
{
    for (const auto& c : kSurvival) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(plat::SurvivesCodePage(c.text), c.survives);
    }
}

TEST(Utf16, RoundTripWithSurrogates)
{
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const std::string le = plat::Utf8ToUtf16Le(text);
    EXPECT_EQ(le, std::string("A\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE", 10));
    EXPECT_EQ(plat::Utf16LeToUtf8(le.data(), le.size()), text);
    EXPECT_EQ(plat::Utf16ToUtf8(plat::Utf8ToUtf16(text)), text);
}

TEST(Utf16, MalformedInputIsReplaced)
{
    // A lone high surrogate, a lone low surrogate, an odd last byte.
    const std::string le("\x3D\xD8"
                         "A\0"
                         "\x00\xDE"
                         "B",
                         7);
    EXPECT_EQ(plat::Utf16LeToUtf8(le.data(), le.size()),
              "\xEF\xBF\xBD"
              "A\xEF\xBF\xBD");
    EXPECT_EQ(plat::Utf16LeToUtf8(nullptr, 0), "");
    // Overlong, truncated and surrogate UTF-8 become U+FFFD.
    EXPECT_EQ(plat::Utf8ToUtf16("\xC0\xAF"
                                "x\xED\xA0\x80\xE2\x82"),
              std::u16string(u"\uFFFD\uFFFDx\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"));
    EXPECT_FALSE(plat::IsValidUtf8("\xF4\x90\x80\x80"));
    EXPECT_TRUE(plat::IsValidUtf8("\xF4\x8F\xBF\xBF"));
}

} // namespace
