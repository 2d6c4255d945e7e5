// Per-series "Run Status" of the 21 series (dialog 233): levels up to 10 mA, no connection check or current display.
#pragma once

#include "control/inactive/dialogs/CRunStaVariant.h"

class CRunSta21 : public CRunStaVariant
{
public:
    static constexpr int kResource = 233;
    CRunSta21();
};
