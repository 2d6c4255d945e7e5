// The first revision of the eight-electrode series: working electrode E1 and electrodes 2 to 8,
// each with its on and follow flags, potential and seven-decade sensitivity, thirteen techniques
// on the series' own dialogs, and the simultaneous channels held to a scan-rate and a
// sample-interval budget with three notices.
#pragma once

#include "technique/variants/records/RecordShape.h"

#include <span>

class CParam23
{
public:
    int m_iE1On = 1;
    int m_iElectrodeOn[7] = {};   ///< electrodes 2 to 8
    int m_iElectrodeScan[7] = {}; ///< electrodes 2 to 8 follow the scan or step
    int m_iScanCompleteCycles = 0;
    int m_iModel = 2100;
    int m_iScanMode = 0; ///< 0 simultaneous, 1 sequential
    int m_iScalesDuringRun = 3;
    int m_iTechnique = 0;
    int m_iSensIndex[8] = { 3, 3, 3, 3, 3, 3, 3, 3 }; ///< channels 1 to 8
    float m_fInitE = 0;
    float m_fFinalE = 0;
    float m_fHighE = 0;
    float m_fLowE = 0;
    float m_fScanRate = 0.1f;
    float m_fIncrE = 0.004f;
    float m_fInitialScanPolarity = 0;
    float m_fNoOfCycles = 2;
    float m_fSweepSegments = 2;
    float m_fTimeSampleInterval = 0.001f;
    float m_fSampleInterval = 0.001f;
    float m_fSensitivity[8] = { 1e-6f, 1e-6f, 1e-6f, 1e-6f, 1e-6f, 1e-6f, 1e-6f, 1e-6f };
    float m_fQuietTime = 2;
    float m_fPulseWidth = 0.25f;
    float m_fSamplingWidth = 0.0167f;
    float m_fRunTime = 400;
    float m_fPulsePeriod = 0.2f;
    float m_fAmplitude = 0.025f;
    float m_fFrequency = 100;
    /// [0] cleaning E or first potential, or steps 1 to 6 of SSF and STEP; [1] to [7] the
    /// electrodes' potentials, [7] to [13] those of SSF and STEP.
    float m_fStepE[14] = {};
    float m_fStepTime[6] = { 100, 100, 100, 100, 100, 100 };
    float m_fSweepInitE[6] = {};
    float m_fSweepFinalE[6] = {};
    float m_fSweepScanRate[6] = {};

    /// Opens the technique's dialog; 0 when cancelled, 1 otherwise.
    int EditParameters();
    void ValidateAndAdjust();
    void SnapSensitivity();
    void SnapSensitivity2();
    void SnapSensitivity3();
    void SnapSensitivity4();
    void SnapSensitivity5();
    void SnapSensitivity6();
    void SnapSensitivity7();
    void SnapSensitivity8();
    static void ShowWarning(int code);
};

namespace records {

/// Every field of CParam23 in layout order, the channel arrays numbered as the record numbers
/// them.
std::span<const FieldDef> CParam23Fields();
std::span<const DialogRow<CParam23>> CParam23Rows();

} // namespace records
