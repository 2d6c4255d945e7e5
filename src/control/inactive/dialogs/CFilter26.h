// Per-series "Filter Setting" of the 26 series (dialog 477): the i/E converters of both channels,
// channel 2 by the older choosers.
#pragma once

#include "control/inactive/dialogs/CFilterVariant.h"

class CFilter26 : public CFilterVariant
{
public:
    static constexpr int kResource = 477;
    CFilter26();
};
