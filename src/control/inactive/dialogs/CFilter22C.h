// Per-series "Filter Selection" of the 22C series (dialog 708): the converter and signal filters of both channels (the
// second signal filter by the channel-1 rule).
#pragma once

#include "control/inactive/dialogs/CFilterVariant.h"

class CFilter22C : public CFilterVariant
{
public:
    static constexpr int kResource = 708;
    CFilter22C();
};
