// What the simulation and fitting tests share.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace ectest {

/// True when lines holds line.
inline bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

/// Puts an equation text (at most 7 characters) into a mechanism row.
inline void SetEquation(char16_t (&row)[8], const char16_t* text)
{
    std::fill(std::begin(row), std::end(row), u'\0');
    for (int i = 0; text[i] && i < 7; ++i)
        row[i] = text[i];
}

} // namespace ectest
