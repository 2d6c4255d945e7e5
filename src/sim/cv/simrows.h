// What the simulation parameter dialogs share: the rows of species and equations they list,
// their edit ids and the window height that follows from the rows in use.
#pragma once

#include <string>

namespace simrows {

constexpr int kSpeciesRows = 9;
constexpr int kEquationRows = 14;

/// Control ids per row (index 1..9 or 1..14; index 0 unused).
extern const int kFirstEdit[kEquationRows + 1];  ///< concentration, ko or kf
extern const int kSecondEdit[kEquationRows + 1]; ///< diffusion coefficient, Eo or kb
extern const int kAlphaEdit[kEquationRows + 1];
extern const int kAlphaLabel[kEquationRows + 1];
extern const int kDeterminedField[kEquationRows + 1];
extern const int kEquationText[kEquationRows + 1];
/// Species labels (species dialogs) and rate-constant labels (CSimK): 432 down.
extern const int kFirstLabel[kEquationRows + 1];
extern const int kSecondLabel[kEquationRows + 1];

/// The compressed equation with a blank after every character: "A + e = B ".
std::string SpacedEquation(const char16_t* row);

/// Rows listed: the equation texts in order from row 0 (equation 1) up to the first empty one.
int ListedEquations(const char16_t (*rows)[8]);

/// The height of a species dialog with S species and N equations listed, from its template
/// height h.
int SpeciesDialogHeight(int h, int species, int equations);
/// The height of the rate-constant dialog with N equations listed.
int RateDialogHeight(int h, int equations);

} // namespace simrows
