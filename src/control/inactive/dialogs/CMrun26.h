// CMrun26 (dialog 818, "Repetitive Runs"): the Repetitive Runs dialog of a series without the
// external-trigger prompt (prompt 0 none, 1 manual); the other settings, Browse and "Repetitive
// Run" are those of Control > Repetitive Runs. Nothing in the running application opens it.
#pragma once

#include "engine/CMrun.h"

class CMrun26 : public CMrun
{
public:
    enum { IDD = 818 };
    CMrun26()
        : CMrun(IDD, false)
    { }
};
