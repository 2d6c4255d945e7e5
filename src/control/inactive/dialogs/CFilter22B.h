// Per-series "Filter Selection" of the 22B series (dialog 546): the signal filters of both
// channels by the channel-1 signal rule.
#pragma once

#include "control/inactive/dialogs/CFilterVariant.h"

class CFilter22B : public CFilterVariant
{
public:
    static constexpr int kResource = 546;
    CFilter22B();
};
