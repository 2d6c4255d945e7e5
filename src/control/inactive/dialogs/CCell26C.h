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

    /// The word of a cell-on potential e on potential DAC k (0 E1, 1 E2) with its calibration,
    /// in steps of one unit above 10/65536 V in single precision, held to the word range.
    static int CalibratedWord(float e, int k);

protected:
    void OnCellOn() override;
};
