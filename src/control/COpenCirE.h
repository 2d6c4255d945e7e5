// "Open Circuit Potential Measurement": shows the potential just measured, with five decimals.
#pragma once

#include "platform/Dialog.h"
#include "platform/numtext.h"

class COpenCirE : public plat::Dialog
{
public:
    static constexpr int kResource = 229;
    static constexpr int kIdPotential = 359;

    COpenCirE()
        : Dialog(kResource, "Open Circuit Potential Measurement")
    {
        AddEdit(kIdPotential, "Open Circuit Potential (V).........").Disabled();
        AddButton(plat::kIdOk, "OK");
    }

    float m_fPotential = 0; ///< V

protected:
    bool OnInitDialog() override
    {
        Dialog::OnInitDialog();
        SetText(kIdPotential, plat::Format("%.5f", m_fPotential));
        return true;
    }
};
