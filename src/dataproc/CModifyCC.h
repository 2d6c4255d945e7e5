// CModifyCC (dialog 166 "Data Point Modifying"): the data set whose points DataProc > Data Point
// Modifying lets the user drag, for data of several sets (square wave, A.C., bulk electrolysis
// and impedance data).
#pragma once

#include "dataproc/procdialogs.h"

class CModifyCC : public dataproc::OverrideDialog
{
public:
    CModifyCC();

    int m_iTechnique = 0; ///< chooses the entries
    int m_iDataSet = 0;   ///< kept on every change of the list

protected:
    bool OnInitDialog() override;

private:
    void OnSelectDataSet();
};
