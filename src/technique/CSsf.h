// Sweep-step function parameters (dialog 343): six sweeps and six steps in alternation, twelve
// numbered blocks in three columns of four, then the intervals and the sensitivity.
#pragma once

#include "platform/Dialog.h"

class CSsf : public plat::Dialog
{
public:
    enum { IDD = 343 };
    CSsf();

    /// Sweep k is sequence 2k + 1, step k sequence 2k + 2 (k from 0).
    float m_fSweepInitE[6] = {};
    float m_fSweepFinalE[6] = {};
    float m_fSweepRate[6] = {};
    float m_fStepE[6] = {};
    float m_fStepTime[6] = {};
    float m_fInitE = 0;
    float m_fQuietTime = 0;
    float m_fStepInterval = 0;  ///< "Step S.I. (s)"
    float m_fSweepInterval = 0; ///< "Sweep S.I. (V)"
    int m_iSensIndex = -1;
    /// Written by a parameter record: 0 the dialog's own list, any other value the list from
    /// "2.e-001".
    int m_iSensitivityList = 0;
    int m_bAuxRecording = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};
