// Linear sweep voltammetry parameters, second working electrode (dialog 720): electrode 2 off,
// at a constant potential, scanning with electrode 1 or at a fixed offset from it.
#pragma once

#include "technique/CElectrode2Sweep.h"

class CLsv2202C : public CElectrode2Sweep
{
public:
    enum { IDD = 720 };
    CLsv2202C();

    float m_fInitE = 0;
    float m_fQuietTime = 0;
    float m_fSampleInterval = 0;
    float m_fScanRate = 0;
    int m_iSensIndex = -1;
    int m_bAuxRecording = 0;
    float m_fFinalE = 0;
    int m_bOcpCenter = 0;
    int m_bAutoSens = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};
