// COptionAC (dialog 174): Graph Options of A.C. and second-harmonic A.C. voltammetry: the plot,
// the phase of the phase-selective plot and, with a second channel, the channel shown.
#pragma once

#include "graph/CGraphOptionsDialog.h"

class COptionAC : public CGraphOptionsDialog
{
public:
    COptionAC();

    int m_iPlotType = 0;
    float m_fPhase = 0.0f;
    int m_iDataSel = 0; ///< Data 2: the channel shown
    // Handed in.
    int m_iTechnique = 0;
    int m_bQcmFreqData = 0;
    int m_bSecondChannel = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
};
