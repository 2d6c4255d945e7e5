// Per-series "Filter Selection" of the 17A series (dialog 581): the converter and signal filters of channel 1 and the
// line-frequency notch box, which the dialog only carries.
#pragma once

#include "control/inactive/dialogs/CFilterVariant.h"

class CFilter17A : public CFilterVariant
{
public:
    static constexpr int kResource = 581;
    CFilter17A();

    static constexpr int kIdNotch = 1369;
    int m_nNotch = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};
