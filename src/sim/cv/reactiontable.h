// The numeric reaction table of a mechanism, built from its compressed equation texts and its
// species letters; the mechanism object and the simulation engine build it the same way.
#pragma once

namespace simchem {

/// The number 1..9 of a species letter (letter case ignored), 0 when no slot holds it.
int LetterNumber(const char16_t (&letters)[10], char16_t letter);

/// Per equation r = 1..equationCount, its text in row r - 1, up to the first empty text: table
/// row r gets in slot 1 the first reactant, in slot 2 the electron code 99 (reduction) or -99
/// (oxidation) or the second reactant, in slots 3 and 4 the products (0 = none). The texts are
/// read positionally ("A+e=B", "A+B=C+D").
void BuildReactionTable(const char16_t (&letters)[10],
                        const char16_t (&rows)[14][8],
                        int equationCount,
                        int (&table)[14][5]);

} // namespace simchem
