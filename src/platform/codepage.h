// Text at file boundaries: the system code page (Windows-1252) and UTF-16LE, both to and from
// the UTF-8 that every std::string inside the program holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

/// Decodes the code point at pos and advances pos past it. A malformed or truncated sequence,
/// an overlong form, a surrogate or a value above U+10FFFF gives U+FFFD and advances one byte.
char32_t NextCodePoint(std::string_view utf8, std::size_t& pos);

/// Appends the UTF-8 form of a code point (surrogates and values above U+10FFFF as U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);

/// True when the text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

/// True for a control character: U+0000..U+001F, U+007F..U+009F (line breaks and tab included).
constexpr bool IsControlCharacter(char32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

/// Number of code points in a UTF-8 text (each malformed byte counts as one).
std::size_t Utf8Length(std::string_view utf8);

/// UTF-8 -> code-page bytes, one byte a character. Characters the code page lacks become
/// lacking: '?', as the system's conversion writes them, unless the caller asks for another.
std::string Utf8ToCodePage(std::string_view utf8, char lacking = '?');

/// Code-page bytes -> UTF-8. All 256 byte values map (the five bytes the code page leaves
/// undefined become the control characters U+0081, U+008D, U+008F, U+0090, U+009D).
std::string CodePageToUtf8(std::string_view bytes);

/// True when UTF-8 -> code page -> UTF-8 gives the same text back.
bool SurvivesCodePage(std::string_view utf8);

/// The characters of a UTF-8 text that the code page cannot hold, each once, in the order they
/// first come, quoted and listed for a message: "\"İ\", \"ı\" and \"测\"". Empty when every
/// character survives.
std::string CharactersNotInCodePage(std::string_view utf8);

/// A text for a file of code-page text: its code-page bytes when they hold every character and
/// read back through TextBytesToUtf8 as the same text, else the UTF-8 text itself, so that no
/// character becomes "?".
std::string CodePageOrUtf8(std::string_view utf8);

/// A file's text bytes that may be UTF-8 or the code page: well-formed UTF-8 is taken as it is
/// (a leading byte-order mark dropped), anything else as code-page bytes.
std::string TextBytesToUtf8(std::string_view bytes);

/// UTF-8 -> UTF-16 code units (malformed input as U+FFFD).
std::u16string Utf8ToUtf16(std::string_view utf8);

/// UTF-16 code units -> UTF-8 (an unpaired surrogate as U+FFFD).
std::string Utf16ToUtf8(std::u16string_view utf16);

/// UTF-8 -> UTF-16LE bytes, no byte-order mark, no terminator.
std::string Utf8ToUtf16Le(std::string_view utf8);

/// UTF-16LE bytes -> UTF-8. An odd last byte is dropped; unpaired surrogates become U+FFFD.
std::string Utf16LeToUtf8(const void* data, std::size_t bytes);

} // namespace plat
