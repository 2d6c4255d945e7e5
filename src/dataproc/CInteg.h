// CInteg (dialog 158 "Integration"): the Override box of DataProc > Integration.
#pragma once

#include "dataproc/procdialogs.h"

class CInteg : public dataproc::OverrideDialog
{
public:
    CInteg();
};
