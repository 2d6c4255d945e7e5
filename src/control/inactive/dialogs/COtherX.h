// COtherX (dialog 902, "Other Controls"): the spectrometer alone. Nothing in the running
// application opens it.
#pragma once

#include "control/COther.h"

class COtherX : public COther
{
public:
    enum { IDD = 902 };
    COtherX()
        : COther(IDD, false, false)
    { }
};
