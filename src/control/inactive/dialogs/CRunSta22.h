// Per-series "Run Status" of the 22 series (dialog 440): no connection check or current display.
#pragma once

#include "control/inactive/dialogs/CRunStaVariant.h"

class CRunSta22 : public CRunStaVariant
{
public:
    static constexpr int kResource = 440;
    CRunSta22();
};
