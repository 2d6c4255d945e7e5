// Windows-1252 and UTF-16LE codecs written out by hand: the mapping is fixed and small, and
// doing it here keeps the results the same on every machine, whatever its locale.
#include "platform/codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace plat {

namespace {

// The code page has no byte for this character, so malformed input ends up as the lacking
// character in Utf8ToCodePage.
constexpr char32_t kReplacement = 0xFFFD;

// Code points of the bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The inverse of CodePageChar, or -1 when no byte stands for cp. U+0080..U+009F must go through
// the table too: U+2122 is found at index 25 and gives 0x99, while U+0080 is not in the table and
// gives -1.
int CodePageByte(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == cp)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

char32_t CodePageChar(unsigned char b)
{
    return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : b;
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp >= 0x10000) {
        // The 20 bits left are split ten and ten over a surrogate pair: U+1F600 leaves 0xF600,
        // which gives 0xD83D and 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Decodes one code point from UTF-16 units delivered by unit(i), advancing i.
template <typename UnitAt>
char32_t NextUtf16(UnitAt unit, std::size_t count, std::size_t& i)
{
    const char32_t u = unit(i++);
    if (u < 0xD800 || u > 0xDFFF)
        return u;
    // A high surrogate takes the next unit only when that is a low one. Otherwise i stays on that
    // unit, so an ordinary character after a lone surrogate is still decoded by the next call.
    if (u <= 0xDBFF && i < count) {
        const char32_t low = unit(i);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            ++i;
            return 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return kReplacement;
}

} // namespace

namespace {

// Decodes one well-formed sequence at pos into cp and advances; false leaves pos alone.
bool DecodeUtf8(std::string_view s, std::size_t pos, char32_t& cp, std::size_t& length)
{
    const unsigned char b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        cp = b0;
        length = 1;
        return true;
    }
    std::size_t extra = 0;
    // The smallest value that needs this many bytes; anything below it is an overlong form,
    // refused at the end.
    char32_t min = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms, and bytes above
    // 0xF4 because they would exceed U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return false;
    }
    // pos + extra is the index of the last byte needed, so a sequence cut off by the end of the
    // text is refused before anything past it is read.
    if (pos + extra >= s.size())
        return false;
    for (std::size_t k = 1; k <= extra; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[pos + k]);
        if ((b & 0xC0) != 0x80)
            return false;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // The first byte alone cannot rule these out: E0 80 80 decodes to 0, below 0x800, and F4 90 80
    // 80 to 0x110000.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    length = extra + 1;
    return true;
}

} // namespace

// pos must be below s.size(), as the byte there is read unchecked. Every call advances by at least
// one byte, which is what ends the loops built on it. The cut-off sequence E2 82 gives two
// replacement characters, one for each byte.
char32_t NextCodePoint(std::string_view s, std::size_t& pos)
{
    char32_t cp = 0;
    std::size_t length = 0;
    if (!DecodeUtf8(s, pos, cp, length)) {
        ++pos;
        return kReplacement;
    }
    pos += length;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool IsValidUtf8(std::string_view text)
{
    char32_t cp = 0;
    std::size_t length = 0;
    // length is set by each successful decode and is at least 1, so the loop moves on.
    for (std::size_t pos = 0; pos < text.size(); pos += length) {
        if (!DecodeUtf8(text, pos, cp, length))
            return false;
    }
    return true;
}

std::size_t Utf8Length(std::string_view utf8)
{
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < utf8.size(); ++n)
        NextCodePoint(utf8, pos);
    return n;
}

std::string Utf8ToCodePage(std::string_view utf8, char lacking)
{
    std::string out;
    // Enough for the whole result, since each character takes at least one byte of UTF-8 and gives
    // exactly one here.
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const int b = CodePageByte(NextCodePoint(utf8, pos));
        out.push_back(b < 0 ? lacking : static_cast<char>(b));
    }
    return out;
}

std::string CodePageToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes)
        AppendUtf8(out, CodePageChar(static_cast<unsigned char>(c)));
    return out;
}

bool SurvivesCodePage(std::string_view utf8)
{
    // A character the code page lacks comes back as "?" and so differs, while a real "?" compares
    // equal. Malformed input fails as well, since its bytes are replaced on the way.
    return CodePageToUtf8(Utf8ToCodePage(utf8)) == utf8;
}

std::string CharactersNotInCodePage(std::string_view utf8)
{
    std::vector<std::string> missing;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        NextCodePoint(utf8, pos);
        const std::string_view one = utf8.substr(start, pos - start);
        // ASCII always survives, so the round trip is spared for it.
        if (static_cast<unsigned char>(one[0]) < 0x80 || SurvivesCodePage(one))
            continue;
        if (std::find(missing.begin(), missing.end(), one) == missing.end())
            missing.emplace_back(one);
    }
    std::string list;
    for (std::size_t k = 0; k < missing.size(); ++k) {
        // Three entries are joined as "a", "b" and "c", two with " and " alone.
        if (k > 0)
            list += k + 1 == missing.size() ? " and " : ", ";
        list += "\"" + missing[k] + "\"";
    }
    return list;
}

std::string CodePageOrUtf8(std::string_view utf8)
{
    std::string bytes = Utf8ToCodePage(utf8);
    // The second test catches code-page bytes that happen to form valid UTF-8: "Ã©" becomes C3 A9,
    // which TextBytesToUtf8 would read as "é", so the UTF-8 text is kept instead.
    if (CodePageToUtf8(bytes) == utf8 && TextBytesToUtf8(bytes) == utf8)
        return bytes;
    return std::string(utf8);
}

std::string TextBytesToUtf8(std::string_view bytes)
{
    if (!IsValidUtf8(bytes))
        return CodePageToUtf8(bytes);
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // substr stops at the end of a shorter text, so fewer than three bytes compare unequal.
    // Without the removal the mark would stay as an invisible first character.
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.remove_prefix(kByteOrderMark.size());
    return std::string(bytes);
}

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();)
        AppendUtf16(out, NextCodePoint(utf8, pos));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size();)
        AppendUtf8(out, NextUtf16([&](std::size_t k) { return char32_t(utf16[k]); }, utf16.size(), i));
    return out;
}

std::string Utf8ToUtf16Le(std::string_view utf8)
{
    const std::u16string units = Utf8ToUtf16(utf8);
    std::string out;
    out.reserve(units.size() * 2);
    for (const char16_t u : units) {
        // Low byte first whatever the machine's own byte order: U+20AC is written as AC 20.
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

std::string Utf16LeToUtf8(const void* data, std::size_t bytes)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    const std::size_t count = bytes / 2;
    std::string out;
    out.reserve(count);
    // Units are put together from single bytes, so data needs no alignment and the result does not
    // depend on the machine's byte order.
    const auto unit = [&](std::size_t k) { return char32_t(p[2 * k] | (p[2 * k + 1] << 8)); };
    for (std::size_t i = 0; i < count;)
        AppendUtf8(out, NextUtf16(unit, count, i));
    return out;
}

} // namespace plat
