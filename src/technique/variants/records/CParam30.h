// The eight-channel series: one technique's parameters edited through the series' dialogs, then
// stored as the setup of every channel ticked under "Also apply to", with the technique's
// abbreviation and name. Eight techniques on seven dialogs; time grids of 0.2 s, five points
// per step, five CV samples per second; two current channels on a scale from 2.5 A/V, snapped
// only.
#pragma once

#include "technique/variants/records/RecordShape.h"

#include <span>
#include <string>

class CParam30
{
public:
    int m_iEnableFinalE = 0; ///< shown by no dialog; only a caller sets it
    int m_iModel = 2200;
    int m_iChannel = 0; ///< the channel edited, 0 to 7, handed to the dialogs
    int m_iTechnique = 0;
    int m_iSensIndex[2] = { 4, 4 };
    float m_fInitE = 0; ///< also Charge-Discharge E of i-t
    float m_fFinalE = 0;
    float m_fHighE = 0;
    float m_fLowE = 0;
    float m_fScanRate = 0.1f;
    float m_fInitialScanPolarity = 0;
    float m_fSweepSegments = 2; ///< also segments and cycles of the other techniques
    float m_fSampleInterval = 0.001f;
    float m_fSensitivity[2] = { 1e-6f, 1e-6f };
    float m_fRunTime = 400;
    float m_fChargingCurrent = 0;
    float m_fDischargingCurrent = 0;
    float m_fStepE[12] = {}; ///< potentials, or currents of the current steps
    float m_fStepTime[12] = {};
    float m_fHighEHoldTime = 0;
    float m_fLowEHoldTime = 0;
    int m_iApplyToChannel[8] = {}; ///< the "Also apply to" boxes as last closed with OK
    /// The channel setups: element c of a row is channel c + 1's. Rows 0 to 3 are ints (row 0
    /// written by nothing), 4 to 40 floats.
    int m_iChannelSetup[4][8] = {};
    float m_fChannelSetup[37][8] = {};
    std::string m_strOption[8];
    std::string m_strTechniqueAbbrev[8];
    std::string m_strTechniqueName[8];
    int m_iCurrentSwitchingPriority = 0; ///< 0 potential, 1 time

    int EditParameters();
    void ValidateAndAdjust();
    /// Copies the setup into channel c's column and its technique's names.
    void StoreChannelSetup(int channel);
    void SnapSensitivity();
    void SnapSensitivity2();
    static void ShowWarning(int code);
};

namespace records {

std::span<const FieldDef> CParam30Fields();
std::span<const DialogRow<CParam30>> CParam30Rows();

} // namespace records
