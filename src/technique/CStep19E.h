// Multi-potential step parameters (dialog 905): twelve steps in three columns of four, then the
// initial potential, the cycles, the interval and the sensitivity.
#pragma once

#include "platform/Dialog.h"

class CStep19E : public plat::Dialog
{
public:
    enum { IDD = 905 };
    CStep19E();

    int m_iCycles = 0;
    float m_fInitE = 0;
    float m_fStepE[12] = {};
    float m_fQuietTime = 0;
    float m_fStepTime[12] = {};
    float m_fSampleInterval = 0;
    int m_iSensIndex = -1;
    int m_bAuxRecording = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};
