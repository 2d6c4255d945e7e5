// COther17 (dialog 779, "Other Controls"): the fans and the spectrometer. Nothing in the
// running application opens it.
#pragma once

#include "control/COther.h"

class COther17 : public COther
{
public:
    enum { IDD = 779 };
    COther17()
        : COther(IDD, true, false)
    {
        m_bFanDuringRun = 0;
        m_bFanBetweenRuns = 0;
    }
};
