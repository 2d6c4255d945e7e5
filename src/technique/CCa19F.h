// Chronoamperometry parameters, single working electrode (dialog 941).
#pragma once

#include "platform/Dialog.h"

class CCa19F : public plat::Dialog
{
public:
    enum { IDD = 941 };
    CCa19F();

    int m_bAuxRecording = 0;
    int m_iSteps = 0;
    float m_fHighE = 0;
    float m_fInitE = 0;
    float m_fLowE = 0;
    float m_fPulseWidth = 0;
    float m_fQuietTime = 0;
    float m_fSampleInterval = 0;
    int m_iPolarity = -1;
    int m_iSensIndex = -1;

protected:
    CCa19F(int resourceId);
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    /// The step's controls and their exchange, which the second-electrode dialog shares; the
    /// swap check goes between the recording check and the step count when there is one.
    void DeclareSteps(bool swapCheck);
    void ExchangeSteps(plat::DataExchange& dx, int* swap);
};
