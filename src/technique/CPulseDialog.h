// What the pulse voltammetry dialogs share: differential, normal and differential normal pulse and
// square wave, each on one working electrode or with an "Electrode 2" group (On, Scan, its
// potential and sensitivity). The family fixes the controls, their bounds and their exchange
// order; CDpv19C, CDpv20C, CNpv19C, CNpv20C, CSwv19C, CSwv20C and CDnpv19C name each dialog.
#pragma once

#include "platform/Dialog.h"

#include <string>

class CPulseDialog : public plat::Dialog
{
public:
    enum class Family { Differential, Normal, SquareWave, DifferentialNormal };

    float m_fAmplitude = 0;
    float m_fFinalE = 0;
    float m_fInitE = 0;
    float m_fIncrE = 0;
    float m_fFrequency = 0;
    float m_fPeriod = 0;
    float m_fPulseWidth = 0;
    float m_fPulseWidth2 = 0;
    float m_fQuietTime = 0;
    float m_fSampleWidth = 0;
    int m_iSensIndex = -1;
    /// Written by a parameter record: the sensitivity list to fill (techdlg::SensitivityChoice).
    int m_iSensitivityList = 1;
    int m_bOpenCircuit = 0;
    // Electrode 2 of the second-electrode dialogs.
    int m_bE2On = 0;
    int m_bE2Scan = 0;
    float m_fE2Potential = 0;
    int m_iSensIndex2 = -1;

protected:
    CPulseDialog(int resourceId, std::string caption, Family family, bool electrode2);
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;

private:
    void OnE2Scan();

    Family m_family;
    bool m_bElectrode2;
};
