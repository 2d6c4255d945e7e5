// Chronoamperometry parameters, second working electrode (dialog 940): the single dialog's
// controls, the electrode swap and an "Electrode 2" group.
#pragma once

#include "technique/CCa19F.h"

class CCa20F : public CCa19F
{
public:
    enum { IDD = 940 };
    CCa20F();

    int m_bSwapElectrodes = 0;
    int m_bE2On = 0;
    int m_iSensIndex2 = -1;
    float m_fE2Potential = 0;
    int m_bE2Step = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;

private:
    void OnE2Step();
};
