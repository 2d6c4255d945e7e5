// Double differential pulse amperometry parameters (dialog 637): two differential pulse
// sequences, each with its own cleaning step (or open circuit) and two pulses.
#pragma once

#include "platform/Dialog.h"

class CDdpa19C : public plat::Dialog
{
public:
    enum { IDD = 637 };
    CDdpa19C();

    int m_bOpenCircuit1 = 0;
    int m_bOpenCircuit2 = 0;
    int m_iCycles = 0;
    float m_fCleanE1 = 0;
    float m_fPulseE1 = 0;
    float m_fPulseE2 = 0;
    float m_fCleanE2 = 0;
    float m_fPulseE3 = 0;
    float m_fPulseE4 = 0;
    float m_fInitE = 0;
    float m_fQuietTime = 0;
    float m_fCleanTime1 = 0;
    float m_fPulseT1 = 0;
    float m_fPulseT2 = 0;
    float m_fCleanTime2 = 0;
    float m_fPulseT3 = 0;
    float m_fPulseT4 = 0;
    int m_iSensIndex = -1;
    /// Written by a parameter record: the sensitivity list to fill (techdlg::SensitivityChoice).
    int m_iSensitivityList = 1;
    int m_iScales = -1;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;

private:
    void OnOpenCircuit1();
    void OnOpenCircuit2();
};
