// Per-series "Cell Control" of the 26 series (dialog 503): one potential within 2 V; its Cell On reads the
// controls and sends nothing.
#pragma once

#include "control/inactive/dialogs/CCellVariant.h"

class CCell26 : public CCellVariant
{
public:
    static constexpr int kResource = 503;
    CCell26();

protected:
    void OnCellOn() override;
};
