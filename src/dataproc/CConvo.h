// CConvo (dialog 143 "Semi-derivative and Semi-integral"): the order of DataProc > Semiinteg
// and Semideriv.
#pragma once

#include "dataproc/procdialogs.h"

class CConvo : public dataproc::OverrideDialog
{
public:
    CConvo();

    int m_iMode = 0; ///< 0 semi-derivative, 1 semi-integral

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};
