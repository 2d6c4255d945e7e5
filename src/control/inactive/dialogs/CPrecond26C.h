// CPrecond26C (dialog 937, "Preconditioning before Run"): the preconditioning steps of the 26C
// series with stirring and purging, potentials within 5 V. Nothing in the running application
// opens it.
#pragma once

#include "control/CPreCond.h"

class CPrecond26C : public CPreCond
{
public:
    enum { IDD = 937 };
    CPrecond26C()
        : CPreCond(IDD, true, 5.0f, true)
    { }
};
