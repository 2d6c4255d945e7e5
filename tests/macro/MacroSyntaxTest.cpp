// The line syntax the executor's parser and the checker's splitter share.
#include "macro/macrosyntax.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct SplitCase
{
    const char* what;
    const char* line;
    const char* command;
    const char* parameter;
    // 1 when a colon or an equals sign was found, else 0. It tells ":12" from a comment line, as
    // both leave the command empty.
    int separator;
};

// In "sub:x=1" the equals sign separates, so the colon drops out of the command as a mark and
// leaves "subx". In "ab\rcd:ef" the CR costs the line one character at its end, so the parameter
// loses its "f".
constexpr SplitCase kSplitCases[] = {
    { "blanks around the separator go, the case stays", "EI = 0.5\r", "EI", "0.5", 1 },
    { "the first colon splits a path", "save:c:\\data\\a.bin", "save", "c:\\data\\a.bin", 1 },
    { "an equals sign wins over the colon", "sub:x=1", "subx", "1", 1 },
    { "marks and tabs vanish from the command", "\te i-/_\\!:2", "ei-/_\\", "2", 1 },
    { "a comment line is empty", "# note: text", "", "", 0 },
    { "a semicolon cuts before the parameter", "for: 3 ; three times", "for", "3", 1 },
    { "no separator: the whole line is the command", "next", "next", "", 0 },
    { "a lone separator at the start leaves no command", ":12", "", "12", 1 },
    { "and so does an equals sign there", "= x", "", "x", 1 },
    { "only the line up to its line feed", "ei:1\nel:2", "ei", "1", 1 },
    { "a CR inside shortens the line from its end", "ab\rcd:ef", "abcd", "e", 1 },
};

TEST(MacroSyntax, SplitsLinesByTheLanguageRules)
{
    for (const auto& c : kSplitCases) {
        SCOPED_TRACE(c.what);
        const macro::SplitResult r = macro::Split(c.line);
        EXPECT_EQ(r.command, c.command);
        EXPECT_EQ(r.parameter, c.parameter);
        EXPECT_EQ(r.separator, c.separator);
    }
}

TEST(MacroSyntax, FilterAndValue)
{
    // The flag decides whether an underscore stays. The comma goes either way, so "1,5" becomes
    // 15.
    EXPECT_EQ(macro::FilterParameter(" +1,5 V_x:/\\", true), "15V_x");
    EXPECT_EQ(macro::FilterParameter(" +1,5 V_x:/\\", false), "15Vx");
    EXPECT_FLOAT_EQ(macro::ReadValue("-2.5e-3V"), -2.5e-3f);
    EXPECT_FLOAT_EQ(macro::ReadValue("abc"), 0.0f);
    // An exponent without digits is ignored, and 1e39, above the float limit of about 3.4e38,
    // becomes infinity.
    EXPECT_FLOAT_EQ(macro::ReadValue("1e"), 1.0f);
    EXPECT_TRUE(std::isinf(macro::ReadValue("1e39")));
    EXPECT_TRUE(macro::SameWord("ForceQuit", "forcequit"));
    EXPECT_FALSE(macro::SameWord("for", "fora"));
}

} // namespace
