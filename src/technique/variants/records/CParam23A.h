// Revision A of the eight-electrode series: the channels of CParam23 with an Independent Cell
// switch, Final E for CV, A.C. and FT A.C. voltammetry and the three impedance techniques
// (nineteen in all); a flat scan-rate cap for simultaneous channels, sample-interval and
// pulse-width rules for CA and CC, frequency budgets, and single-channel maxima by limit mode.
#pragma once

#include "technique/variants/records/RecordShape.h"

#include <span>

class CParam23A
{
public:
    int m_iE1On = 1;
    int m_iElectrodeOn[7] = {};
    int m_iElectrodeScan[7] = {};
    int m_iIndependentCell = 0;
    /// Impedance above 100 Hz: 1 FT, 0 single frequency; FT as the dialog starts.
    int m_iMeasurementMode = 1;
    int m_iEnableFinalE = 0;
    int m_iManualSensIndex[10] = {}; ///< per impedance range from the top; [0] also IMPT's and IMPE's
    int m_iBiasDcCurrent = 0;
    int m_iPointsPerDecade[10] = {};
    int m_iModel = 2100;
    /// Chooses the A.C. voltammetry frequency rule and, below 2, the single-channel maxima.
    int m_iLimitMode = 2;
    int m_iScanMode = 0;
    int m_iScalesDuringRun = 3;
    int m_iTechnique = 0;
    int m_iSensIndex[8] = { 3, 3, 3, 3, 3, 3, 3, 3 };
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
    float m_fRunTime = 400; ///< also FT A.C. voltammetry's data points per sine
    float m_fPulsePeriod = 0.2f;
    float m_fAmplitude = 0.025f;
    float m_fFrequency = 100;
    float m_fLowFrequency = 1;
    float m_fHighFrequency = 10000;
    float m_fCyclesPerRange[10] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    float m_fTotalDataPoints = 0;
    /// [0] cleaning E or first potential; [1] to [7] the electrodes' potentials; [8] to [13] the
    /// SSF steps, [8] to [19] the twelve STEP potentials.
    float m_fStepE[20] = {};
    float m_fStepTime[6] = { 100, 100, 100, 100, 100, 100 };
    float m_fSweepInitE[6] = {};
    float m_fSweepFinalE[6] = {}; ///< also STEP's times of steps 7 to 12
    float m_fSweepScanRate[6] = {};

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

std::span<const FieldDef> CParam23AFields();
std::span<const DialogRow<CParam23A>> CParam23ARows();

} // namespace records
