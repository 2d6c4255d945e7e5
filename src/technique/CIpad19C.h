// Integrated pulsed amperometric detection parameters (dialog 656): six steps per cycle (start,
// forward and reverse scan, hold, oxidation, reduction), each with a potential and a time.
#pragma once

#include "platform/Dialog.h"

class CIpad19C : public plat::Dialog
{
public:
    enum { IDD = 656 };
    CIpad19C();

    int m_iCycles = 0;
    float m_fStepE[6] = {};    ///< start, peak, return, hold, oxidation and reduction potentials
    float m_fStepTime[6] = {}; ///< their times
    int m_iSensIndex = -1;
    /// Written by a parameter record: the sensitivity list to fill (techdlg::SensitivityChoice).
    int m_iSensitivityList = 1;
    float m_fQuietTime = 0;
    int m_iScales = -1;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
};
