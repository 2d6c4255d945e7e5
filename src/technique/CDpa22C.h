// Differential pulse amperometry parameters, second working electrode (dialog 762): the single
// dialog's controls and an "Electrode 2" group whose "Pulse" makes electrode 2 follow the pulses.
#pragma once

#include "technique/CDpa19C.h"

class CDpa22C : public CDpa19C
{
public:
    enum { IDD = 762 };
    CDpa22C();

    int m_iSensIndex2 = -1;
    int m_bE2On = 0;
    int m_bE2Pulse = 0;
    float m_fE2Potential = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;

private:
    void OnE2Pulse();
};
