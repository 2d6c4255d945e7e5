// Amperometric i-t curve parameters, second working electrode (dialog 943): the single dialog's
// controls and an "Electrode 2" group that enables and disables nothing.
#pragma once

#include "technique/CIt19F.h"

class CIt20F : public CIt19F
{
public:
    enum { IDD = 943 };
    CIt20F();

    int m_bE2On = 0;
    int m_bI2On = 0;
    int m_iSensIndex2 = -1;
    float m_fE2Potential = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};
