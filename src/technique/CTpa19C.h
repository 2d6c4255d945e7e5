// Triple pulse amperometry parameters, single working electrode (dialog 655): three potentials
// per cycle (the first may be open circuit), the third stepped by Incr E towards Final E.
#pragma once

#include "platform/Dialog.h"

class CTpa19C : public plat::Dialog
{
public:
    enum { IDD = 655 };
    CTpa19C();

    int m_bOpenCircuit = 0;
    int m_iCycles = 0;
    float m_fE1 = 0;
    float m_fE2 = 0;
    float m_fE3 = 0;
    float m_fFinalE = 0;
    float m_fInitE = 0;
    float m_fIncrE = 0;
    float m_fQuietTime = 0;
    float m_fDuration1 = 0;
    float m_fDuration2 = 0;
    float m_fDuration3 = 0;
    int m_iSensIndex = -1;
    /// Written by a parameter record: the sensitivity list to fill (techdlg::SensitivityChoice).
    int m_iSensitivityList = 1;
    int m_iScales = -1;

protected:
    CTpa19C(int resourceId);
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;

private:
    void OnOpenCircuit();
};
