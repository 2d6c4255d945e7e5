// Per-series "Cell Control" of the 21 series (dialog 140): one potential within 2 V, the stir-line pair
// and the four actions.
#pragma once

#include "control/inactive/dialogs/CCellVariant.h"

class CCell21 : public CCellVariant
{
public:
    static constexpr int kResource = 140;
    CCell21();
};
