// CSimCvFit_K (dialog 783 "CV Fitting Parameter"): the fit window, the stop error, the point
// skip, the capacitance and per reaction the start values of k, Eo or kb and alpha, each with a
// Fix box that keeps it out of the fit. The fitting workspace fills the values, shows the dialog
// and reads them back after OK.
#pragma once

#include "platform/Dialog.h"

/// The dialog's values, kept apart so that a step can be recorded and compared.
struct CSimCvFitValues
{
    int m_system = 0;
    int m_equationCount = 1;
    int m_speciesCount = 2;
    int m_determinedCount = 0;
    int m_determined[14] = {};
    int m_isDetermined[15] = {};
    int m_skipSelection = 1; ///< 0-based entry of the skip list
    float m_tolerance = 1e-6f;
    float m_fitLow = 0.0f;
    float m_rangeMin = -10.0f;
    float m_fitHigh = 0.0f;
    float m_rangeMax = 10.0f;
    int m_dimensionless = 0;
    int m_fixCapacitance = 0;
    int m_fixK[15] = {};
    int m_fixE0OrKb[15] = {};
    int m_fixAlpha[15] = {};
    float m_capacitance = 1.0f;
    float m_k[15] = {};
    float m_e0OrKb[15] = {};
    float m_alpha[15] = { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    int m_skipChoices = 4; ///< entries of the skip list, 1..4
    int m_windowHeight = 420;
    char16_t m_speciesLetters[11] = { u'@', u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J' };
    char16_t m_equationText[15][8] = {};
};

class CSimCvFit_K : public plat::Dialog, public CSimCvFitValues
{
public:
    static constexpr int kRows = 14;
    static constexpr int kTemplateHeight = 420; ///< window height before OnInitDialog

    // Controls of the template.
    static constexpr int kFitHigh = 1550;
    static constexpr int kFitLow = 1549;
    static constexpr int kSkipLabel = 1478;
    static constexpr int kSkipOne = 1482;
    static constexpr int kSkipList = 1528;
    static constexpr int kTolerance = 1463;
    static constexpr int kCapacitance = 352;
    static constexpr int kCapacitanceFixLabel = 1690;
    static constexpr int kCapacitanceFix = 1593;
    static constexpr int kDimensionless = 1691;
    static constexpr int kCurrent = 1692;

    /// Row r's controls (r 1..14), left to right.
    static int EquationLabel(int r) { return 2000 + r; }
    static int KLabel(int r) { return 2020 + r; }
    static int KEdit(int r) { return 2040 + r; }
    static int KFix(int r) { return 2060 + r; }
    static int SecondLabel(int r) { return 2080 + r; }
    static int SecondEdit(int r) { return 2100 + r; }
    static int DeterminedLabel(int r) { return 2120 + r; }
    static int SecondFix(int r) { return 2140 + r; }
    static int AlphaLabel(int r) { return 2160 + r; }
    static int AlphaEdit(int r) { return 2180 + r; }
    static int AlphaFix(int r) { return 2200 + r; }
    /// The group box that frames n reactions.
    static int GroupBoxFor(int n);

    CSimCvFit_K();

    /// Labels and shows the controls of row q.
    void ShowReactionRow(int q);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    void OnSelchangeSkip();
};
