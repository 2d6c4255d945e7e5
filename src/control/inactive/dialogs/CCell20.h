// Per-series "Cell Control" of the 20 series (dialog 431): as the 17 series with the potential of
// electrode 2 in place of the crystal frequency.
#pragma once

#include "control/inactive/dialogs/CCellVariant.h"

class CCell20 : public CCellVariant
{
public:
    static constexpr int kResource = 431;
    CCell20();
};
