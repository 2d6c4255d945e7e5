// Linear sweep voltammetry parameters, single working electrode (dialog 646).
#pragma once

#include "platform/Dialog.h"

class CLsv19C : public plat::Dialog
{
public:
    enum { IDD = 646 };
    CLsv19C();

    int m_bAutoSens = 0;
    int m_bAuxRecording = 0;
    float m_fFinalE = 0;
    float m_fInitE = 0;
    float m_fQuietTime = 0;
    float m_fSampleInterval = 0;
    float m_fScanRate = 0;
    int m_iSensIndex = -1;
    /// Written by a parameter record: the sensitivity list to fill (techdlg::SensitivityChoice).
    int m_iSensitivityList = 1;
    int m_bOcpCenter = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};
