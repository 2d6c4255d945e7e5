// Triple pulse amperometry parameters, second working electrode (dialog 673): the single
// dialog's controls, the external trigger and an "Electrode 2" group whose "Pulse" makes
// electrode 2 follow the pulses.
#pragma once

#include "technique/CTpa19C.h"

class CTpa2202B : public CTpa19C
{
public:
    enum { IDD = 673 };
    CTpa2202B();

    int m_bExtTrigger = 0;
    int m_bE2On = 0;
    int m_bE2Pulse = 0;
    float m_fE2Potential = 0;
    int m_iSensIndex2 = -1;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;

private:
    void OnE2Pulse();
};
