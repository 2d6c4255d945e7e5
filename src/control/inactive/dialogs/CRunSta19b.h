// Per-series "Run Status" of the 19b series (dialog 231): no bias or trigger timing.
#pragma once

#include "control/inactive/dialogs/CRunStaVariant.h"

class CRunSta19b : public CRunStaVariant
{
public:
    static constexpr int kResource = 231;
    CRunSta19b();
};
