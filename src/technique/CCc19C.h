// Chronocoulometry parameters (dialog 633): the sensitivity list adds the integrator's charge
// ranges.
#pragma once

#include "platform/Dialog.h"

class CCc19C : public plat::Dialog
{
public:
    enum { IDD = 633 };
    CCc19C();

    int m_iSteps = 0;
    float m_fFinalE = 0;
    float m_fInitE = 0;
    float m_fPulseWidth = 0;
    float m_fQuietTime = 0;
    float m_fSampleInterval = 0;
    int m_iSensIndex = -1;
    /// Written by a parameter record: the sensitivity list to fill (techdlg::SensitivityChoice).
    int m_iSensitivityList = 1;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};
