// The macro language's line syntax, shared by the executor's parser (CEcDoc::ParseMacroLine) and
// the checker's splitter (CMacro::SplitLine), so that both read every line alike: a command word,
// a separator ":" or "=", a parameter; "#" and ";" start comments.
#pragma once

#include <string>
#include <string_view>

namespace macro {

/// The most bytes of text a macro file holds, and the editor's limit on saving.
inline constexpr std::size_t kMaxTextBytes = 262143;

struct SplitResult
{
    std::string line;      ///< the line as cut: up to its first LF, CR/LF count off, comments off
    std::string command;   ///< the command word: trimmed, every mark other than / \ - _ removed
    std::string parameter; ///< the parameter text, trimmed of blanks
    int separator = 0;     ///< 1 when the line has ":" or "="
};

/// Splits one line. The first ":" at position 1 or later splits command from parameter; the first
/// "=" at position 1 or later then splits again and wins. A line whose only separator stands at
/// position 0 has no command word: the command is empty and the parameter the text after it.
SplitResult Split(std::string_view line);

/// Compares two words with the letters A-Z and a-z taken as equal.
bool SameWord(std::string_view a, std::string_view b);

/// True when the text holds a decimal digit.
bool HasDigit(std::string_view text);

/// True when a comma stands before a digit after a digit ("0,5") or at the number's start, with
/// no digit before it (",5", "-,5"), blanks around it or not ("1, 5", "0 ,5"): a number written
/// with a decimal comma, which the filter below would read as another number (5, -5, 15).
bool HasDecimalComma(std::string_view text);

/// What the checker and the runner say about such a number, after the line prefix.
inline constexpr const char* kDecimalCommaText = "Parameter should have a decimal point, not a comma.";

/// True when the text is a number as the filter below reads it: a decimal number (sign, digits,
/// point, exponent) with blanks around it and, after it, at most a plain unit ("0.5", "-1e-6",
/// "0.5 V", "2s"). False for a number the filter would read as another: "1.627r-6" (1.627),
/// "1 5" (15), "1D600" (1), "500ms" (500 seconds).
bool IsPlainNumber(std::string_view text);

/// What the checker and the runner say about a command's number that is not one, after the line
/// prefix.
inline constexpr const char* kNotNumberText = "Parameter should be a number.";

/// The parameter of a command that takes a number or a word: every character other than a
/// digit, ".", "-" or a letter A-Z, a-z removed; "_" is kept when keepUnderscore is set (the
/// executor keeps it, the checker does not).
std::string FilterParameter(std::string_view text, bool keepUnderscore);

/// The longest leading decimal number of the text (sign, digits, point, exponent) as a 32-bit
/// float; 0 when the text does not begin with one.
float ReadValue(const std::string& text);
/// The same number read by the standard conversion into a double and then stored as a 32-bit
/// float, two roundings (the checker's reading): "1.0000000596046448" reads as 1.
float ReadValueAsDouble(const std::string& text);

} // namespace macro
