// The reaction table of a mechanism from its equation texts.
#include "sim/cv/reactiontable.h"

#include "platform/asciicase.h"

#include <algorithm>
#include <string>

namespace simchem {

namespace {

// The limits are slots 1..9 of the letters, rows 1..13 of the table and 7 characters of a text,
// the length of "A+B=C+D".
constexpr int kMaxLetters = 9;
constexpr int kMaxEquations = 13;
constexpr int kMaxKept = 7;

} // namespace

// The search ends at the first empty slot, so a letter behind a gap is not found; a letter held
// twice gets the lower number.
int LetterNumber(const char16_t (&letters)[10], char16_t letter)
{
    const char wanted = plat::AsciiUpper(static_cast<char>(letter));
    for (int k = 1; k <= kMaxLetters && letters[k]; ++k) {
        if (plat::AsciiUpper(static_cast<char>(letters[k])) == wanted)
            return k;
    }
    return 0;
}

void BuildReactionTable(const char16_t (&letters)[10],
                        const char16_t (&rows)[14][8],
                        int equationCount,
                        int (&table)[14][5])
{
    // Everything is cleared first because the branches below set only the slots their shape has,
    // and rows without an equation must read 0.
    for (auto& row : table)
        std::fill(std::begin(row), std::end(row), 0);
    const int n = std::min(equationCount, kMaxEquations);
    for (int r = 1; r <= n; ++r) {
        std::string s;
        for (int k = 0; k < kMaxKept && rows[r - 1][k]; ++k)
            s += static_cast<char>(rows[r - 1][k]);
        if (s.empty())
            break;
        const std::size_t p = s.find('=');
        const std::size_t len = s.size();
        // A position past the end reads as 0, so a text such as "A+e" gets product 0.
        auto at = [&](std::size_t k) { return k < len ? LetterNumber(letters, static_cast<char16_t>(s[k])) : 0; };
        int* row = table[r];
        // An e in either case marks an electron transfer before any other shape is tried, so it
        // cannot serve as a species letter. With A and B as species 1 and 2, "A-e=B" gives 1, -99,
        // 2, 0.
        if (s.find_first_of("eE") != std::string::npos) {
            row[1] = at(0);
            row[2] = len > 1 && s[1] == '-' ? -99 : 99;
            row[3] = at(4);
        } else if (p == 1 && (len == 3 || len == 5)) {
            // One reactant, as in "A=B" or "A=B+C": slot 2 stays 0.
            row[1] = at(0);
            row[3] = at(2);
            row[4] = len == 5 ? at(4) : 0;
        } else if (p == 3 && (len == 5 || len == 7)) {
            row[1] = at(0);
            row[2] = at(2);
            row[3] = at(4);
            row[4] = len == 7 ? at(6) : 0;
        }
    }
}

} // namespace simchem
