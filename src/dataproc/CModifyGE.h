// CModifyGE (dialog 169 "Data Point Modifying"): the Override box of DataProc > Data Point
// Modifying for data of one set.
#pragma once

#include "dataproc/procdialogs.h"

class CModifyGE : public dataproc::OverrideDialog
{
public:
    CModifyGE();
};
