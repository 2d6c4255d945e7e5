// Differential pulse amperometry parameters, single working electrode (dialog 639): a cleaning
// step (or open circuit) and two pulses per cycle.
#pragma once

#include "platform/Dialog.h"

class CDpa19C : public plat::Dialog
{
public:
    enum { IDD = 639 };
    CDpa19C();

    int m_bOpenCircuit = 0;
    int m_iCycles = 0;
    float m_fCleanE = 0;
    float m_fPulseE1 = 0;
    float m_fPulseE2 = 0;
    float m_fInitE = 0;
    float m_fQuietTime = 0;
    float m_fCleanTime = 0;
    float m_fPulseT1 = 0;
    float m_fPulseT2 = 0;
    int m_iSensIndex = -1;
    /// Written by a parameter record: the sensitivity list to fill (techdlg::SensitivityChoice).
    int m_iSensitivityList = 1;
    int m_iScales = -1;

protected:
    CDpa19C(int resourceId, const char* caption);
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    /// The controls up to the sensitivity list; the scales list follows them here, and in the
    /// second-electrode dialog after the electrode-2 sensitivity.
    void ExchangeCycleControls(plat::DataExchange& dx);

private:
    void OnOpenCircuit();
};
