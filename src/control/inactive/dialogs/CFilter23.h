// Per-series "Filter Setting" of the 23 series (dialog 433): two cut-off frequencies, 1600 Hz and
// 16 Hz, and "Automatic Setting", which picks 16 Hz for slow sweeps (0.10001 V/s or less) and for
// amperometric i-t sampled every 0.009999 s or slower, and 1600 Hz otherwise.
#pragma once

#include "platform/Dialog.h"

class CFilter23 : public plat::Dialog
{
public:
    static constexpr int kResource = 433;
    static constexpr int kIdAutomatic = 450;
    static constexpr int kId1600Hz = 201; ///< then 202 "16 Hz"

    CFilter23();

    int m_bAutomatic = 0;
    int m_nRadio = -1; ///< 0 1600 Hz, 1 16 Hz, -1 none
    int m_nTechnique = 0;
    float m_fScanRate = 0.1f;
    float m_fPulseWidth = 0.05f;
    float m_fSampleWidth = 0.0167f;
    float m_fStaircaseTime = 0.2f;
    float m_fFrequency = 50.0f;
    float m_fSpare = 400.0f;
    float m_fSampleInterval = 0.001f;
    float m_fStepTime = 0.001f;
    float m_fProbeTime = 0.01f;
    float m_fPulseTimes[6] = { 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f };

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    /// While automatic: the rule's choice into m_nRadio; then the button of m_nRadio is checked.
    void ApplyRule();
    void OnRadio(int index);
};
