// CRemove (dialog 228 "Data Point Removing"): the points DataProc > Data Point Removing cuts
// from the beginning and the end of every data set. Cyclic voltammograms keep their beginning.
#pragma once

#include "dataproc/procdialogs.h"

class CRemove : public dataproc::OverrideDialog
{
public:
    CRemove();

    int m_iBeginning = 0;
    int m_iEnding = 0;
    int m_iTechnique = 0; ///< set by the caller

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
};
