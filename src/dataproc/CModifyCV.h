// CModifyCV (dialog 167 "Data Point Modifying"): the sweep segment whose points DataProc > Data
// Point Modifying lets the user drag (cyclic voltammetry and Tafel plots).
#pragma once

#include "dataproc/procdialogs.h"

class CModifyCV : public dataproc::OverrideDialog
{
public:
    CModifyCV();

    int m_iSegment = 1; ///< 1..32767

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};
