// COther2 (dialog 854, "Other Controls"): the static discharge protection and the
// spectrometer. Nothing in the running application opens it.
#pragma once

#include "control/COther.h"

class COther2 : public COther
{
public:
    enum { IDD = 854 };
    COther2()
        : COther(IDD, false, true)
    { }
};
