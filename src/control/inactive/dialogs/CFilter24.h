// Per-series "Filter Selection" of the 24 series (dialog 450): the i/E converter of channel 1 in a list a decade wider
// and its signal filter.
#pragma once

#include "control/inactive/dialogs/CFilterVariant.h"

class CFilter24 : public CFilterVariant
{
public:
    static constexpr int kResource = 450;
    CFilter24();
};
