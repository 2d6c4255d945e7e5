// CStrip26 (dialog 505, "Stripping Control"): the stripping settings of the 26 series, without
// purge or stir boxes; deposition potential within 10 V, quiet potential within 2.4 V. Nothing
// in the running application opens it.
#pragma once

#include "control/CStrip.h"

class CStrip26 : public CStrip
{
public:
    enum { IDD = 505 };
    CStrip26()
        : CStrip(IDD, false, 10.0f, 2.4f)
    {
        m_iDepositionChoice = -1;
        m_iQuietChoice = -1;
    }
};
