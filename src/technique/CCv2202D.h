// Cyclic voltammetry parameters, second working electrode (dialog 821): electrode 2 off, at a
// constant potential, scanning with electrode 1 or at a fixed offset from it.
#pragma once

#include "technique/CElectrode2Sweep.h"

class CCv2202D : public CElectrode2Sweep
{
public:
    enum { IDD = 821 };
    CCv2202D();

    int m_iSegments = 0;
    float m_fHighE = 0;
    float m_fInitE = 0;
    float m_fLowE = 0;
    float m_fQuietTime = 0;
    float m_fSampleInterval = 0;
    float m_fScanRate = 0;
    int m_iPolarity = -1;
    int m_iSensIndex = -1;
    int m_bAutoSens = 0;
    int m_bAuxRecording = 0;
    int m_bFinalEOn = 0;
    float m_fFinalE = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};
