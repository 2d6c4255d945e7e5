#include "macro/macrosyntax.h"

#include "platform/asciicase.h"
#include "platform/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace macro {

namespace {

std::string TrimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

SplitResult Split(std::string_view text)
{
    SplitResult out;
    // Up to the first LF; then as many characters as the line has other than CR and LF, which
    // drops the CR of a CR LF line end.
    std::string_view line = text.substr(0, text.find('\n'));
    const auto breaks = std::count_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; });
    line = line.substr(0, line.size() - static_cast<std::size_t>(breaks));
    line = line.substr(0, line.find('#'));
    line = line.substr(0, line.find(';'));
    out.line = std::string(line);

    const std::size_t colon = line.find(':');
    const std::size_t equals = line.find('=');
    std::string_view command = line;
    std::string_view parameter;
    if (colon != std::string_view::npos && colon >= 1) {
        command = line.substr(0, colon);
        parameter = line.substr(colon + 1);
        out.separator = 1;
    }
    if (equals != std::string_view::npos && equals >= 1) {
        command = line.substr(0, equals);
        parameter = line.substr(equals + 1);
        out.separator = 1;
    }
    if (!out.separator && (colon == 0 || equals == 0)) {
        command = {};
        parameter = line.substr(1);
        out.separator = 1;
    }

    for (const char c : TrimBlanks(command)) {
        if (plat::IsAsciiLetter(c) || plat::IsAsciiDigit(c) || c == '/' || c == '\\' || c == '-' || c == '_')
            out.command.push_back(c);
    }
    out.parameter = TrimBlanks(parameter);
    return out;
}

bool SameWord(std::string_view a, std::string_view b)
{
    return plat::EqualsAsciiNoCase(a, b);
}

bool HasDigit(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), plat::IsAsciiDigit);
}

bool HasDecimalComma(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ',')
            continue;
        // A digit after it, blanks between: the filter would join it to what stands before.
        std::size_t after = i + 1;
        while (after < text.size() && text[after] == ' ')
            ++after;
        if (after == text.size() || !plat::IsAsciiDigit(text[after]))
            continue;
        // After a digit ("0,5", "1, 5"), or opening the number: nothing but blanks and a sign
        // before it (",5", "-,5").
        std::size_t before = i;
        while (before > 0 && text[before - 1] == ' ')
            --before;
        if (before > 0 && plat::IsAsciiDigit(text[before - 1]))
            return true;
        std::size_t signs = 0;
        bool opens = true;
        for (std::size_t k = 0; k < i && opens; ++k) {
            signs += text[k] == '-' || text[k] == '+' ? 1 : 0;
            opens = text[k] == ' ' || ((text[k] == '-' || text[k] == '+') && signs == 1);
        }
        if (opens)
            return true;
    }
    return false;
}

bool IsPlainNumber(std::string_view text)
{
    const auto trimmed = [](std::string_view t) {
        const std::size_t first = t.find_first_not_of(" \t");
        return first == std::string_view::npos ? std::string_view()
                                               : t.substr(first, t.find_last_not_of(" \t") - first + 1);
    };
    const std::string whole(trimmed(text));
    const char* end = nullptr;
    plat::ParseDouble(whole.c_str(), &end);
    if (end == whole.c_str())
        return false;
    // The units a parameter names without a prefix, so that the number is the value.
    static constexpr std::string_view kUnits[] = { "V",   "A",   "s", "sec", "Hz", "C",
                                                   "ohm", "Ohm", "F", "deg", "um", "rpm" };
    const std::string_view rest = trimmed(std::string_view(end));
    return rest.empty() || std::find(std::begin(kUnits), std::end(kUnits), rest) != std::end(kUnits);
}

std::string FilterParameter(std::string_view text, bool keepUnderscore)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (plat::IsAsciiLetter(c) || plat::IsAsciiDigit(c) || c == '.' || c == '-' || (keepUnderscore && c == '_'))
            out.push_back(c);
    }
    return out;
}

float ReadValue(const std::string& text)
{
    const char* end = nullptr;
    const double value = plat::ParseDouble(text.c_str(), &end);
    // Beyond the float range the value is infinite, as the conversion of the hardware gives it.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    // The decimal itself is rounded to the float, once: "1.0000000596046448" lies just above the
    // midpoint of 1 and the next float and reads as that float, where the double in between
    // would fall on the midpoint and round to 1.
    const char* start = text.c_str();
    while (start < end && !plat::IsAsciiDigit(*start) && *start != '.')
        ++start;
    float single = 0.0f;
    const auto result = std::from_chars(start, end, single, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end)
        return static_cast<float>(value);
    return std::signbit(value) ? -single : single;
}

float ReadValueAsDouble(const std::string& text)
{
    const double value = plat::ParseDouble(text.c_str(), nullptr);
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

} // namespace macro
