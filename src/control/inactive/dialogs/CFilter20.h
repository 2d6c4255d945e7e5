// Per-series "Filter Selection" of the 20 series (dialog 152): the potential filter and the i/E
// converters of both channels, channel 2 by the older choosers. It passes no step time, sample
// interval or pulse times: techniques timed by those see the settings object's own values.
#pragma once

#include "control/inactive/dialogs/CFilterVariant.h"

class CFilter20 : public CFilterVariant
{
public:
    static constexpr int kResource = 152;
    CFilter20();
};
