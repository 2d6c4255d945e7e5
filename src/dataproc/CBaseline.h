// CBaseline (dialog 135 "Baseline Correction"): the Override box of DataProc > Linear Baseline
// Correction; the baseline itself is drawn on the graph.
#pragma once

#include "dataproc/procdialogs.h"

class CBaseline : public dataproc::OverrideDialog
{
public:
    CBaseline();
};
