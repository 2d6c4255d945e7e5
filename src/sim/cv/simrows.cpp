/*
 * Supplies the dialogs that list species and equations with control ids per row, equation texts
 * for display and window heights. The id tables count rows from 1 but the equation texts from 0,
 * so equation r has its id at index r and its text in row r - 1.
 */
#include "sim/cv/simrows.h"

namespace simrows {

// The ids have gaps, since 351, 352 and 361 belong to other columns, so a row's id must be looked
// up and not computed.
const int kFirstEdit[kEquationRows + 1] = { 0, 349, 350, 353, 354, 355, 356, 357, 358, 359, 360, 362, 363, 364, 365 };
const int kSecondEdit[kEquationRows + 1] = { 0, 387, 361, 366, 367, 368, 369, 370, 371, 372, 373, 374, 375, 376, 377 };
const int kAlphaEdit[kEquationRows + 1] = { 0, 351, 352, 378, 379, 380, 381, 382, 383, 384, 385, 386, 388, 389, 390 };
const int kAlphaLabel[kEquationRows + 1] = { 0, 391, 392, 393, 394, 395, 396, 397, 398, 399, 400, 401, 402, 403, 404 };
const int kDeterminedField[kEquationRows + 1] = { 0,   448, 449, 450, 451, 452, 453, 454,
                                                  455, 456, 457, 458, 459, 460, 461 };
const int kEquationText[kEquationRows + 1] = {
    0, 434, 435, 436, 437, 438, 439, 440, 441, 442, 443, 444, 445, 446, 447
};
const int kFirstLabel[kEquationRows + 1] = { 0, 432, 431, 430, 429, 428, 427, 426, 425, 424, 423, 422, 421, 420, 419 };
const int kSecondLabel[kEquationRows + 1] = { 0, 418, 417, 416, 415, 414, 413, 412, 411, 410, 409, 408, 407, 406, 405 };

std::string SpacedEquation(const char16_t* row)
{
    std::string out;
    // A text may fill all 8 places without a terminating zero, so the length is tested before the
    // character.
    for (int k = 0; k < 8 && row[k]; ++k) {
        out += static_cast<char>(row[k]);
        out += ' ';
    }
    return out;
}

int ListedEquations(const char16_t (*rows)[8])
{
    int n = 0;
    while (n < kEquationRows && rows[n][0])
        ++n;
    return n;
}

int SpeciesDialogHeight(int h, int species, int equations)
{
    // Up to three species and five equations fit the base height; beyond that the longer side
    // decides. Multiplying before dividing keeps the precision: for h = 250 and 5 species, 2 * 250
    // / 13 adds 38 to 145.
    const int a = species > 3 ? h * 7 / 12 + (species - 3) * h / 13 : h * 7 / 12;
    const int b = equations > 5 ? h * 7 / 12 + (equations - 5) * h / 18 : h * 7 / 12;
    return a > b ? a : b;
}

int RateDialogHeight(int h, int equations)
{
    // For h = 170 and 5 equations this is 70 + 340 / 16 = 91.
    return equations > 3 ? h * 7 / 17 + (equations - 3) * h / 16 : h * 7 / 17;
}

} // namespace simrows
