// What the macro checker accepts of the commands that take a number or no parameter: the bounds
// of every numeric command and the list of commands without a parameter. The commands with a
// rule of their own (files, folders, words, techniques, texts) are decided by CMacro::CheckLine.
#pragma once

#include <string_view>

namespace macro {

struct CheckRule
{
    bool numeric; ///< a number within low .. high; otherwise no parameter (no digit)
    float low;
    float high;
};

/// The rule of a command (letter case ignored), null for a command that has none here.
const CheckRule* FindCheckRule(std::string_view command);

} // namespace macro
