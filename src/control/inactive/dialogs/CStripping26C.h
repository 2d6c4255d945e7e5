// CStripping26C (dialog 938, "Stripping Control"): the stripping settings of the 26C series with
// purge and stir during deposition; both potentials within 5 V. Nothing in the running
// application opens it.
#pragma once

#include "control/CStrip.h"

class CStripping26C : public CStrip
{
public:
    enum { IDD = 938 };
    CStripping26C()
        : CStrip(IDD, true, 5.0f, 5.0f)
    {
        m_iDepositionChoice = -1;
        m_iQuietChoice = -1;
    }
};
