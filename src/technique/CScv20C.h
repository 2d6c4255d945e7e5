// Staircase voltammetry parameters, second working electrode (dialog 658): the single dialog's
// controls and an "Electrode 2" group.
#pragma once

#include "technique/CScv19C.h"

class CScv20C : public CScv19C
{
public:
    enum { IDD = 658 };
    CScv20C();

    int m_bE2On = 0;
    int m_bE2Scan = 0;
    float m_fE2Potential = 0;
    int m_iSensIndex2 = -1;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;

private:
    void OnE2Scan();
};
