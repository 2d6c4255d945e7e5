// Per-series "Run Status" of the 22A series (dialog 424): the high-resolution converter choice in place of the current
// display.
#pragma once

#include "control/inactive/dialogs/CRunStaVariant.h"

class CRunSta22A : public CRunStaVariant
{
public:
    static constexpr int kResource = 424;
    CRunSta22A();
};
