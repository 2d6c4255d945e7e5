// Per-series "Filter Selection" of the 23A series (dialog 679): one list, its automatic entry the signal rule's index
// in the converter list.
#pragma once

#include "control/inactive/dialogs/CFilterVariant.h"

class CFlt23A : public CFilterVariant
{
public:
    static constexpr int kResource = 679;
    CFlt23A();
};
