/*
 * Builds and runs the dialog that edits two or three constants for each equation. The constructor
 * creates all 14 rows with their edits hidden, and OnInitDialog then reveals those with an
 * equation and fits the window height to them. The caller fills the equation texts, the determined
 * list and the constants before the dialog opens; the data exchange covers all rows, shown or not.
 */
#include "sim/cv/CSimK.h"

#include "sim/cv/simbounds.h"
#include "sim/cv/simrows.h"

#include <algorithm>

using namespace simrows;

CSimK::CSimK()
    : Dialog(243, "Potentials and Rate Constants")
{
    // One row per equation: its text, then each constant with its label on the left.
    AddNote("Reactions").At(5, 6, 70, 10);
    for (int r = 1; r <= kRows; ++r) {
        const int y = 20 + 14 * (r - 1);
        AddStatic(kEquationText[r], "").At(5, y, 70, 12);
        AddStatic(kFirstLabel[r], "").At(80, y, 14, 12);
        AddEdit(kFirstEdit[r], "").Hidden().At(96, y, 50, 12);
        AddStatic(kSecondLabel[r], "").At(150, y, 14, 12);
        AddEdit(kSecondEdit[r], "").Hidden().At(166, y, 50, 12);
        // Shares its place with the second edit; ShowEquationRow shows one of the two.
        AddStatic(kDeterminedField[r], "").Hidden().At(166, y, 50, 12);
        AddStatic(kAlphaLabel[r], "").At(220, y, 22, 12);
        AddEdit(kAlphaEdit[r], "").Hidden().At(244, y, 36, 12);
    }
    AddOkCancel();
}

void CSimK::ShowEquationRow(int r)
{
    const char16_t* row = m_equationText[r - 1];
    SetText(kEquationText[r], SpacedEquation(row));
    bool transfer = false;
    // An electron in the text makes the row a transfer, labelled ko, Eo and alpha; otherwise it is
    // a chemical step with kf and kb, and alpha stays hidden.
    for (int k = 0; k < CSimSettings::kEquationChars && row[k]; ++k)
        transfer = transfer || row[k] == u'e' || row[k] == u'E';
    SetText(kFirstLabel[r], transfer ? "ko" : "kf");
    SetText(kSecondLabel[r], transfer ? "Eo" : "kb");
    Show(kFirstEdit[r]);
    if (transfer) {
        SetText(kAlphaLabel[r], "alpha");
        Show(kAlphaEdit[r]);
    }
    // Entries start at index 1, so the count is held to one less than the array size to keep the
    // search inside it. With a count of 1 and m_determined[1] = 3, only row 3 shows "Determined".
    const int listed = std::clamp(m_determinedCount, 0, CSimSettings::kEquationSlots - 1);
    const bool determined = std::find(m_determined + 1, m_determined + 1 + listed, r) != m_determined + 1 + listed;
    if (determined) {
        SetText(kDeterminedField[r], "Determined");
        Show(kDeterminedField[r]);
    } else {
        Show(kSecondEdit[r]);
    }
}

bool CSimK::OnInitDialog()
{
    Dialog::OnInitDialog();
    const int equations = ListedEquations(m_equationText);
    for (int r = 1; r <= equations; ++r)
        ShowEquationRow(r);
    SetWindowHeight(RateDialogHeight(kTemplateHeight, equations));
    return true;
}

void CSimK::DoDataExchange(plat::DataExchange& dx)
{
    for (int r = 1; r <= kRows; ++r) {
        dx.Field(kFirstEdit[r], m_k[r], simbounds::kRateConstant.bounds);
        dx.Field(kSecondEdit[r], m_e0OrKb[r], simbounds::kPotentialOrBackward.bounds);
        dx.Field(kAlphaEdit[r], m_alpha[r], simbounds::kAlpha.bounds);
    }
}
