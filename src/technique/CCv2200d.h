// Cyclic voltammetry parameters, single working electrode (dialog 820).
#pragma once

#include "platform/Dialog.h"

// CCv2202D repeats these thirteen parameters without deriving from this class, so a parameter
// added here does not reach the second-electrode dialog.
class CCv2200d : public plat::Dialog
{
public:
    enum { IDD = 820 };
    CCv2200d();

    int m_iSegments = 0;
    float m_fHighE = 0;
    float m_fInitE = 0;
    float m_fLowE = 0;
    float m_fQuietTime = 0;
    float m_fScanRate = 0;
    float m_fSampleInterval = 0;
    // Both list indexes start at -1, since 0 would already name the first entry.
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
