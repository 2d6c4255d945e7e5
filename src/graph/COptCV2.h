// COptCV2 (dialog 177): Graph Options of cyclic and staircase voltammetry with a second channel,
// a voltage channel or microbalance data, and of linear sweep voltammetry (its linear-sweep
// form, whose Data list offers the polarization-resistance, solar-cell, power and Tafel plots).
#pragma once

#include "graph/CGraphOptionsDialog.h"

class COptCV2 : public CGraphOptionsDialog
{
public:
    COptCV2();

    int m_iSegFirst = 1;
    int m_iSegLast = 1;
    int m_bApplyToOverlay = 0;
    int m_bCvTimeDisplay = 0;
    int m_iDataSel = 0;
    float m_fSunIntensity = 1.0f;
    int m_bLinearSweep = 0;
    // Handed in.
    int m_bVoltageData = 0;
    int m_bQcmFreqData = 0;
    int m_bQcmResData = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
};
