// Per-series "Cell Control" of the 22 series (dialog 300): two cell-on potentials within 3.276 V,
// Purge, Stir and Collect through the immediate commands, and Cell On on its own link on a fixed
// 3.2768 V scale.
#pragma once

#include "control/inactive/dialogs/CCellLinked.h"

class CCell22 : public CCellLinked
{
public:
    static constexpr int kResource = 300;
    CCell22();

protected:
    void OnCellOn() override;
};
