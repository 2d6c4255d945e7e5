// CPac22 (dialog 303): the 22 series' approach curve parameters, potentials within +-3.276 V and
// increments up to 1 um. Its stop-mode buttons are kept by their click handlers, not exchanged.
#pragma once

#include "control/inactive/dialogs/CPacDialog.h"

class CPac22 : public CPacDialog
{
public:
    enum { IDD = 303 };
    CPac22();

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};
