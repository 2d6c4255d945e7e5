// CSimK (dialog 243 "Potentials and Rate Constants"): ko, Eo and alpha of every electron
// transfer and kf and kb of every chemical step, one row per equation; a constant that the
// mechanism's cycles fix shows "Determined" in place of its edit.
#pragma once

#include "doc/CSimSettings.h"
#include "platform/Dialog.h"

class CSimK : public plat::Dialog
{
public:
    static constexpr int kRows = 14;
    /// The window's height with every row, in dialog units: the height the rows in use scale.
    static constexpr int kTemplateHeight = 250;

    CSimK();

    int m_determinedCount = 0;
    int m_determined[CSimSettings::kEquationSlots] = {}; ///< 1-based
    /// The settings' table: the equation of row r in text row r - 1.
    char16_t m_equationText[CSimSettings::kEquationSlots][CSimSettings::kEquationChars] = {};
    float m_k[kRows + 1] = {};      ///< ko or kf of rows 1..14
    float m_e0OrKb[kRows + 1] = {}; ///< Eo or kb
    float m_alpha[kRows + 1] = {};

    /// Fills row r: the equation, the labels and the edits it shows.
    void ShowEquationRow(int r);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
};
