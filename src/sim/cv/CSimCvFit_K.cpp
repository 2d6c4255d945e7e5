/*
 * Lets the user set the potential window, tolerance, starting constants and "Fix" marks of a CV
 * fit. The constructor lays out controls for the full kRows reactions, nearly all hidden, and
 * OnInitDialog then shows those that the mechanism and the current units call for. The caller
 * therefore fills in the equations, counts, determined list and potential range before the dialog
 * opens. Reaction data are indexed from 1 throughout.
 */
#include "sim/cv/CSimCvFit_K.h"

#include <algorithm>
#include <string>

namespace {

// Group boxes "Potentials and Rate Constants", by the number of reactions they frame.
constexpr int kGroupBoxes[15] = { 0, 1625, 1626, 1627, 1628, 1629, 1630, 1633, 1634, 1635, 1636, 1637, 1638, 1639, 1615 };

constexpr int kRowTop = 74;
constexpr int kRowStep = 14;

// Row 1 stands at 74 and row 3 at 74 + 14 * 2 = 102.
int RowY(int r)
{
    return kRowTop + kRowStep * (r - 1);
}

} // namespace

int CSimCvFit_K::GroupBoxFor(int n)
{
    // Entry 0 of the table is a filler; the clamp keeps it out of reach, so n = 0 gives the box of
    // one reaction.
    return kGroupBoxes[std::clamp(n, 1, kRows)];
}

CSimCvFit_K::CSimCvFit_K()
    : Dialog(783, "CV Fitting Parameter")
{
    BeginGroup("Fitting Potential Range").At(7, 4, 150, 46);
    AddEdit(kFitHigh, "Fit_eh(v)").At(60, 16, 60, 12);
    AddEdit(kFitLow, "Fit_el(v)").At(60, 32, 60, 12);
    EndGroup();
    AddNote("Skip", kSkipLabel).Hidden().At(166, 8, 24, 10);
    AddNote("Skip = 1", kSkipOne).Hidden().At(166, 8, 50, 10);
    AddCombo(kSkipList, "").Hidden().At(192, 6, 30, 60);
    AddEdit(kTolerance, "Error").At(262, 6, 60, 12);
    // The capacitance row stands below the Error row, its "Fix" header between them.
    AddNote("Capacitance(uF)", 1689).Hidden().At(166, 36, 64, 10);
    AddEdit(kCapacitance, "").Hidden().At(232, 34, 60, 12);
    AddNote("Fix", kCapacitanceFixLabel).Hidden().At(296, 23, 16, 10);
    AddCheck(kCapacitanceFix, "").Hidden().At(298, 34, 12, 12);
    AddNote("Dimensionless", kDimensionless).Hidden().At(166, 30, 60, 10);
    AddNote("Current", kCurrent).Hidden().At(166, 40, 60, 10);

    AddNote("Reactions").At(7, 56, 60, 10);
    AddNote("Fix").At(134, 60, 14, 10);
    AddNote("Fix").At(214, 60, 14, 10);
    AddNote("Fix").At(292, 60, 14, 10);
    for (int n = 1; n <= kRows; ++n) {
        // All boxes share one top edge and differ in height, so only one may be shown. For n = 3
        // the box ends at 66 + 54 = 120, just below row 3, which ends at 114.
        BeginGroup("Potentials and Rate Constants", kGroupBoxes[n]).Hidden().At(4, 66, 352, kRowStep * n + 12);
        EndGroup();
    }
    for (int r = 1; r <= kRows; ++r) {
        const int y = RowY(r);
        AddStatic(EquationLabel(r), "").At(8, y, 62, 12);
        AddStatic(KLabel(r), "").At(72, y, 14, 12);
        AddEdit(KEdit(r), "").Hidden().At(88, y, 44, 12);
        AddCheck(KFix(r), "").Hidden().At(134, y, 12, 12);
        AddStatic(SecondLabel(r), "").Hidden().At(150, y, 14, 12);
        AddEdit(SecondEdit(r), "").Hidden().At(166, y, 44, 12);
        // Takes the same place as the second constant's edit; ShowReactionRow shows one or the
        // other.
        AddStatic(DeterminedLabel(r), "").Hidden().At(166, y, 44, 12);
        AddCheck(SecondFix(r), "").Hidden().At(214, y, 12, 12);
        AddStatic(AlphaLabel(r), "").Hidden().At(230, y, 22, 12);
        AddEdit(AlphaEdit(r), "").Hidden().At(254, y, 36, 12);
        AddCheck(AlphaFix(r), "").Hidden().At(292, y, 12, 12);
    }
    AddOkCancel();
    OnSelChange(kSkipList, &CSimCvFit_K::OnSelchangeSkip);
}

void CSimCvFit_K::DoDataExchange(plat::DataExchange& dx)
{
    dx.Float(kTolerance, m_tolerance, 1e-10f, 0.1f);
    dx.Float(kFitLow, m_fitLow, m_rangeMin, m_rangeMax);
    dx.Float(kFitHigh, m_fitHigh, m_rangeMin, m_rangeMax);
    dx.Check(kCapacitanceFix, m_fixCapacitance);
    for (int r = 1; r <= kRows; ++r) {
        dx.Float(KEdit(r), m_k[r]);
        dx.Float(SecondEdit(r), m_e0OrKb[r]);
        dx.Float(AlphaEdit(r), m_alpha[r]);
    }
    // The ranges of the rows' Eo, kb and alpha are checked once every edit has been read; a
    // determined constant shows no edit and is not checked.
    for (int r = 1; r <= kRows; ++r) {
        if (!m_isDetermined[r])
            dx.Float(SecondEdit(r), m_e0OrKb[r], -10.0f, 10.0f);
        dx.Float(AlphaEdit(r), m_alpha[r], 0.0f, 1.0f);
    }
    for (int r = 1; r <= kRows; ++r) {
        dx.Check(KFix(r), m_fixK[r]);
        dx.Check(SecondFix(r), m_fixE0OrKb[r]);
        dx.Check(AlphaFix(r), m_fixAlpha[r]);
    }
    dx.Float(kCapacitance, m_capacitance, 0.0f, 1e6f);
}

bool CSimCvFit_K::OnInitDialog()
{
    const int n = std::clamp(m_equationCount, 0, kRows);
    const int listed = std::clamp(m_determinedCount, 0, 13);
    // The flags must be set before the exchange, which skips the bounds of determined rows. With
    // two entries listed, 2 and 5, rows 2 and 5 get 1 and the others up to n get 0.
    for (int q = 1; q <= n; ++q)
        m_isDetermined[q] = std::find(m_determined + 1, m_determined + 1 + listed, q) != m_determined + 1 + listed ? 1 : 0;
    Dialog::OnInitDialog();

    if (m_skipChoices <= 1) {
        Show(kSkipOne);
    } else {
        Show(kSkipLabel);
        static const char* const kChoices[4] = { "1", "2", "3", "4" };
        for (int c = 0; c < std::min(m_skipChoices, 4); ++c)
            AddString(kSkipList, kChoices[c]);
        SetCurSel(kSkipList, m_skipSelection);
        Show(kSkipList);
    }

    // Both sets of controls occupy the same area, so exactly one is shown.
    if (m_dimensionless) {
        Show(kDimensionless);
        Show(kCurrent);
    } else {
        Show(1689);
        Show(kCapacitanceFixLabel);
        Show(kCapacitanceFix);
        Show(kCapacitance);
    }

    for (int q = 1; q <= n; ++q)
        ShowReactionRow(q);
    if (n >= 1)
        Show(GroupBoxFor(n));

    // Up to four reactions get a spare row: n = 3 gives 4 + 6 = 10 nineteenths of the template
    // height, while n = 4 and n = 5 both give 11.
    const int rows = n < 5 ? n + 1 : n;
    m_windowHeight = kTemplateHeight / 19 * (rows + 6);
    SetWindowHeight(m_windowHeight);
    return true;
}

void CSimCvFit_K::ShowReactionRow(int q)
{
    if (q < 1 || q > kRows)
        return;
    const char16_t* text = m_equationText[q];
    std::string spaced;
    // Spreads at most eight characters for reading: "A+e=B" becomes "A + e = B ".
    for (int c = 0; c < 8 && text[c]; ++c) {
        spaced += static_cast<char>(text[c]);
        spaced += ' ';
    }
    SetText(EquationLabel(q), spaced);
    Show(KEdit(q));
    Show(KFix(q));
    // An "e" as third character marks an electron transfer, so "A+e=B" shows ko, Eo and alpha, but
    // "A+B=C" shows kf and kb. The first two tests keep a shorter text from being read past its
    // end.
    const bool transfer = text[0] && text[1] && (text[2] == u'e' || text[2] == u'E');
    SetText(KLabel(q), transfer ? "ko" : "kf");
    if (m_isDetermined[q]) {
        SetText(DeterminedLabel(q), "Determined");
        Show(DeterminedLabel(q));
    } else {
        SetText(SecondLabel(q), transfer ? "Eo" : "kb");
        Show(SecondLabel(q));
        Show(SecondEdit(q));
        Show(SecondFix(q));
    }
    if (transfer) {
        SetText(AlphaLabel(q), "alpha");
        Show(AlphaLabel(q));
        Show(AlphaEdit(q));
        Show(AlphaFix(q));
    }
}

void CSimCvFit_K::OnSelchangeSkip()
{
    // Stored on each change because DoDataExchange doesn't handle this list; the value is a
    // zero-based index, so 0 stands for the choice "1".
    m_skipSelection = GetCurSel(kSkipList);
}
