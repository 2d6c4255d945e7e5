// Per-series "Filter Selection" of the 20B series (dialog 521): the potential filter and the converter and signal
// filters of both channels.
#pragma once

#include "control/inactive/dialogs/CFilterVariant.h"

class CFilter20B : public CFilterVariant
{
public:
    static constexpr int kResource = 521;
    CFilter20B();
};
