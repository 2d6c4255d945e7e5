// CInsert (dialog 159 "Interpolation"): the insertion density of DataProc > Interpolation,
// x2 to x64. A factor of 1 shows "x2" and stays 1 unless the user picks an entry.
#pragma once

#include "dataproc/procdialogs.h"

class CInsert : public dataproc::OverrideDialog
{
public:
    CInsert();

    int m_iFactor = 1; ///< 2 shifted left by the entry

protected:
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    bool m_bPicked = false;
};
