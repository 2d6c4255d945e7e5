// Strings of the format, the text-line reader and the X-Y pair form.
#include "DataFileBuilder.h"
#include "datafile/CExpData.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

using namespace dftest;

namespace {

class ExpDataStrings : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&m_ui); }
    void TearDown() override { plat::SetUi(nullptr); }

    std::string Written(const std::string& text, int intWidth = 4)
    {
        CExpData d(1024);
        d.m_iIntWidth = intWidth;
        d.WriteString(text);
        const auto& b = d.m_fileOut.Bytes();
        return std::string(b.begin(), b.end());
    }

    std::string ReadBack(const std::string& stored, std::string initial, int intWidth = 4)
    {
        CExpData d(1024);
        d.m_iIntWidth = intWidth;
        d.m_iLoad = 1;
        d.m_file = plat::BinaryReader(std::vector<std::uint8_t>(stored.begin(), stored.end()));
        EXPECT_EQ(d.ReadString(initial), 1);
        return initial;
    }

    plat::ScriptedUi m_ui;
};

TEST_F(ExpDataStrings, CodePageOrUtf16BehindAZeroMarker)
{
    using namespace std::string_literals;
    struct Case
    {
        const char* what;
        std::string text;
        std::string stored;
        int intWidth;
    };
    const Case cases[] = {
        { "empty", "", "\0\0\0\0"s, 4 },
        { "ASCII", "CV", "\x02\0\0\0CV"s, 4 },
        { "Western letters in the code page",
          "Gr\u00fc\u00df\u00e9 \u00b5A",
          "\x08\0\0\0Gr\xfc\xdf\xe9 \xb5"
          "A"s,
          4 },
        { "Greek needs UTF-16", "\u03b1\u03b2", "\x06\0\0\0\0\0\xb1\x03\xb2\x03"s, 4 },
        { "a character outside the BMP", "\U0001F600", "\x06\0\0\0\0\0\x3d\xd8\x00\xde"s, 4 },
        { "two-byte length", "ab", "\x02\0ab"s, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Written(c.text, c.intWidth), c.stored);
        EXPECT_EQ(ReadBack(c.stored, "x", c.intWidth), c.text.empty() ? "x" : c.text);
    }
}

TEST_F(ExpDataStrings, ReadingStopsAtTheFirstZeroOfEachForm)
{
    using namespace std::string_literals;
    EXPECT_EQ(ReadBack("\x05\0\0\0ab\0cd"s, ""), "ab");
    EXPECT_EQ(ReadBack("\x08\0\0\0\0\0a\0\0\0b\0"s, ""), "a");
    // An odd UTF-16 length: the last byte pairs with a zero.
    EXPECT_EQ(ReadBack("\x05\0\0\0\0\0a\0b"s, ""), "ab");
    // A string cut by the end of the file leaves the target as it was.
    EXPECT_EQ(ReadBack("\x09\0\0\0abc"s, "kept"), "kept");
}

TEST_F(ExpDataStrings, OverlongTextsAreCutAtTheConversionBuffers)
{
    EXPECT_EQ(Written(std::string(5000, 'a')).size(), 4u + 4095u);
    std::string greek;
    for (int k = 0; k < 5000; ++k)
        greek += "\u03b1";
    EXPECT_EQ(Written(greek).size(), 4u + 2u + 2u * 4094u);
}

// What the cut of an overlong text says is what the file keeps: the bytes of the code-page form,
// the UTF-16 units of the other (behind its zero marker), one fewer when the cut would split a
// surrogate pair.
TEST_F(ExpDataStrings, TheCutSaysWhatTheFileKeeps)
{
    const auto repeat = [](const std::string& piece, int n) {
        std::string text;
        for (int k = 0; k < n; ++k)
            text += piece;
        return text;
    };
    struct Case
    {
        const char* what;
        std::string text;
        std::string said;
        std::size_t stored; // bytes of the text in the file, behind its length
    };
    const Case cases[] = {
        { "code page, whole", std::string(4095, 'a'), "", 4095 },
        { "code page, cut", std::string(5000, 'a'), "its first 4095 bytes", 4095 },
        { "UTF-16, whole", repeat("\u03b1", 4094), "", 2 + 2 * 4094 },
        { "UTF-16, cut", repeat("\u03b1", 5000), "its first 4094 UTF-16 units", 2 + 2 * 4094 },
        { "UTF-16, cut inside a pair",
          repeat("\u03b1", 4093) + "\U0001F600",
          "its first 4093 UTF-16 units",
          2 + 2 * 4093 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CExpData::StringCut(c.text), c.said);
        EXPECT_EQ(Written(c.text).size(), 4u + c.stored);
    }
}

TEST_F(ExpDataStrings, ReadLineEndsAtLineFeedsAndTheEndOfText)
{
    const std::string text = "Date: 1\r\nline \xb5\r\nlast";
    CExpData d(1024);
    d.m_file = plat::BinaryReader(std::vector<std::uint8_t>(text.begin(), text.end()));
    EXPECT_EQ(d.ReadLine(), 1);
    EXPECT_EQ(d.m_strLine, "Date: 1\r");
    EXPECT_EQ(d.ReadLine(), 1);
    EXPECT_EQ(d.m_strLine, "line \xb5\r"); // the file's bytes; the importers convert what they keep
    // The last line without a line end is a line; the text ends with it.
    EXPECT_EQ(d.ReadLine(), 1);
    EXPECT_EQ(d.m_strLine, "last");
    EXPECT_EQ(d.m_iEndOfText, 1);
    EXPECT_EQ(d.ReadLine(), 0);

    // A carriage return without a line feed ends a line too, kept at its end as in a CR LF line;
    // two in a row end an empty line. The longest line, its return the 65536th byte, ends at
    // the feed after it.
    const std::string returns = "a\rb\r\rc\r\n" + std::string(65535, 'y') + "\r\nz\r";
    CExpData r(1024);
    r.m_file = plat::BinaryReader(std::vector<std::uint8_t>(returns.begin(), returns.end()));
    for (const std::string expected : { "a\r", "b\r", "\r", "c\r" }) {
        EXPECT_EQ(r.ReadLine(), 1);
        EXPECT_EQ(r.m_strLine, expected);
    }
    EXPECT_EQ(r.ReadLine(), 1);
    EXPECT_EQ(r.m_strLine, std::string(65535, 'y') + "\r");
    EXPECT_EQ(r.ReadLine(), 1);
    EXPECT_EQ(r.m_strLine, "z\r");
    EXPECT_EQ(r.ReadLine(), 0);

    const std::string longLine(70000, 'x');
    CExpData l(1024);
    l.m_file = plat::BinaryReader(std::vector<std::uint8_t>(longLine.begin(), longLine.end()));
    EXPECT_EQ(l.ReadLine(), 0);
    EXPECT_EQ(l.m_strLine.size(), 65536u);
}

} // namespace
