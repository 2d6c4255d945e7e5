// COptTafel (dialog 179): Graph Options of Tafel plots: log i or i against E, and the segments.
#pragma once

#include "graph/CGraphOptionsDialog.h"

class COptTafel : public CGraphOptionsDialog
{
public:
    COptTafel();

    int m_iSegFirst = 1;
    int m_iSegLast = 1;
    int m_iPlotType = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
};
