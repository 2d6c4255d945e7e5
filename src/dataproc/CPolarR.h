// The Polarization Resistance Plot dialog of Graphics > Special Plots: the potential of zero
// current and the width of the potential window around it.
#pragma once

#include "platform/Dialog.h"

class CPolarR : public plat::Dialog
{
public:
    static constexpr int kIdCenter = 349;
    static constexpr int kIdWindow = 350;

    CPolarR();

    float m_fCenterE = 0.0f; ///< V, the potential at zero current
    float m_fWindow = 0.0f;  ///< V

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};
