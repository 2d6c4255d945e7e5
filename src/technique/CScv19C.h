// Staircase voltammetry parameters, single working electrode (dialog 649).
#pragma once

#include "platform/Dialog.h"

class CScv19C : public plat::Dialog
{
public:
    enum { IDD = 649 };
    CScv19C();

    int m_iSegments = 0;
    float m_fFinalE = 0;
    float m_fInitE = 0;
    float m_fIncrE = 0;
    float m_fPeriod = 0;
    float m_fQuietTime = 0;
    float m_fSampleWidth = 0;
    int m_iSensIndex = -1;
    /// Written by a parameter record: the sensitivity list to fill (techdlg::SensitivityChoice).
    int m_iSensitivityList = 1;

protected:
    CScv19C(int resourceId);
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};
