// CPrecon26 (dialog 819, "Preconditioning before Run"): the preconditioning steps of the 26
// series without stir or purge boxes, potentials within 2.4 V. Nothing in the running
// application opens it.
#pragma once

#include "control/CPreCond.h"

class CPrecon26 : public CPreCond
{
public:
    enum { IDD = 819 };
    CPrecon26()
        : CPreCond(IDD, false, 2.4f, true)
    { }
};
