// Per-series "Cell Control" of the 17 series (dialog 432): one potential within 10 V, both radio pairs
// with the automatic capacitor rule, the reference crystal frequency, and the four actions.
#pragma once

#include "control/inactive/dialogs/CCellVariant.h"

class CCell17 : public CCellVariant
{
public:
    static constexpr int kResource = 432;
    CCell17();
};
