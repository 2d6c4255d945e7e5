// Sampling scheme parameters (dialog 728): a raw acquisition of one input while the sine
// generator runs, or its simulated preview. The gain and channel lists carry their entries in
// the dialog itself; the sensitivity list is filled when it opens.
#pragma once

#include "platform/Dialog.h"

class CSmpl : public plat::Dialog
{
public:
    enum { IDD = 728 };
    CSmpl();

    int m_iGain[4] = { -1, -1, -1, -1 }; ///< Gain 0 .. Gain 3: 0 x1, 1 x10
    int m_iSensIndex = -1;               ///< 0 = 1 A/V .. 12 = 1e-12 A/V
    float m_fPhase = 0;
    int m_iPoints = 0;
    float m_fSampleInterval = 0;
    float m_fFrequency = 0;
    int m_bSimulation = 0;
    int m_iChannel = -1;
    int m_bDummyCell = 0;
    float m_fInitE = 0;
    float m_fAmplitude = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};
