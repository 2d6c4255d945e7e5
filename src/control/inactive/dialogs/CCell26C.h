// Per-series "Cell Control" of the 2600 series (dialog 936): two cell-on potentials within 5 V,
// Purge, Stir and Collect through the immediate commands, and Cell On on its own link with the
// instrument's DAC calibration, which the hardware-test object reads first when none is read.
#pragma once

#include "control/inactive/dialogs/CCellLinked.h"

class CCell26C : public CCellLinked
{
public:
    static constexpr int kResource = 936;
    CCell26C();

protected:
    void OnCellOn() override;
};
