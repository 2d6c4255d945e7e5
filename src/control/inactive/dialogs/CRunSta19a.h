// Per-series "Run Status" of the 19a series (dialog 230): no bias, trigger timing or second electrode.
#pragma once

#include "control/inactive/dialogs/CRunStaVariant.h"

class CRunSta19a : public CRunStaVariant
{
public:
    static constexpr int kResource = 230;
    CRunSta19a();
};
