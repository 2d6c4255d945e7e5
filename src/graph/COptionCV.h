// COptionCV (dialog 176): Graph Options of cyclic and staircase voltammetry without extra data:
// the segments shown, Apply to Overlay and the CV time display.
#pragma once

#include "graph/CGraphOptionsDialog.h"

class COptionCV : public CGraphOptionsDialog
{
public:
    COptionCV();

    int m_iSegFirst = 1;
    int m_iSegLast = 1;
    int m_bApplyToOverlay = 0;
    int m_bCvTimeDisplay = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
};
