// Per-series "Run Status" of the 20 series (dialog 232): no bias, trigger timing, second electrode or iR box.
#pragma once

#include "control/inactive/dialogs/CRunStaVariant.h"

class CRunSta20 : public CRunStaVariant
{
public:
    static constexpr int kResource = 232;
    CRunSta20();
};
