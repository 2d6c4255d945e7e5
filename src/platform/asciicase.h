// Letter case of the ASCII letters A to Z alone, whatever the process's locale: names, answers,
// extensions, settings keys and macro words are compared and changed in case by these, so that
// no locale (a Turkish one's dotless i, a Latin-1 one's accented letters) changes what matches.
#pragma once

#include <string>
#include <string_view>

namespace plat {

constexpr bool IsAsciiUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

constexpr bool IsAsciiLower(char c)
{
    return c >= 'a' && c <= 'z';
}

constexpr bool IsAsciiLetter(char c)
{
    return IsAsciiUpper(c) || IsAsciiLower(c);
}

constexpr bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool IsAsciiAlnum(char c)
{
    return IsAsciiLetter(c) || IsAsciiDigit(c);
}

/// 'A'..'Z' to 'a'..'z'; every other byte (a UTF-8 sequence's included) as it is.
constexpr char AsciiLower(char c)
{
    return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

/// 'a'..'z' to 'A'..'Z'; every other byte as it is.
constexpr char AsciiUpper(char c)
{
    return IsAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

/// The text with its ASCII capitals in lower case.
inline std::string AsciiLowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = AsciiLower(c);
    return out;
}

/// True when the texts are equal but for the case of ASCII letters.
constexpr bool EqualsAsciiNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

} // namespace plat
