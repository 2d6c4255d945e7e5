// Per-series "Run Status" of the 22B series (dialog 670), with every option: the connection check, the current display,
// the second electrode in the quiet time, the current bias and the trigger timing.
#pragma once

#include "control/inactive/dialogs/CRunStaVariant.h"

class CRunSta22B : public CRunStaVariant
{
public:
    static constexpr int kResource = 670;
    CRunSta22B();
};
