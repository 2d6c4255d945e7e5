// Per-series "Filter Selection" of the 22 series (dialog 306): two four-step signal filters
// ("None", "150 Hz", "15 Hz", "1.5 Hz") by the oldest rule; no sensitivities.
#pragma once

#include "control/inactive/dialogs/CFilterVariant.h"

class CFilter22 : public CFilterVariant
{
public:
    static constexpr int kResource = 306;
    CFilter22();
};
