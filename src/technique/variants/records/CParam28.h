// The series 28 eight-electrode record: electrodes 1 to 4 with a potential, a seven-decade
// sensitivity and a follow flag, electrodes 5 to 8 as switches with AC coupling and gain 10;
// sixteen techniques on fifteen dialogs, with multichannel scan-rate, interval and frequency
// limits and the FT A.C. voltammetry budget.
#pragma once

#include "technique/variants/records/RecordShape.h"

#include <span>

class CParam28
{
public:
    int m_iE1On = 1;
    int m_iElectrodeOn[7] = {};         ///< electrodes 2 to 8
    int m_iElectrodeScan[3] = {};       ///< electrodes 2 to 4
    int m_iElectrodeAcCoupling[4] = {}; ///< electrodes 5 to 8
    int m_iElectrodeGain10[4] = {};     ///< electrodes 5 to 8
    int m_iIndependentCell = 0;
    int m_iEnableFinalE = 0;
    int m_iModel = 2100;
    int m_iScanMode = 0;
    int m_iScalesDuringRun = 3;
    int m_iTechnique = 0;
    int m_iSensIndex[4] = { 3, 3, 3, 3 }; ///< channels 1 to 4
    float m_fInitE = 0;
    float m_fFinalE = 0;
    float m_fHighE = 0;
    float m_fLowE = 0;
    float m_fScanRate = 0.1f;
    float m_fIncrE = 0.004f;
    float m_fInitialScanPolarity = 0;
    float m_fNoOfCycles = 2;
    float m_fSweepSegments = 2;
    float m_fSampleInterval = 0.001f;
    float m_fSensitivity[8] = { 1e-6f, 1e-6f, 1e-6f, 1e-6f, 1e-6f, 1e-6f, 1e-6f, 1e-6f };
    float m_fQuietTime = 2;
    float m_fPulseWidth = 0.25f;
    float m_fSamplingWidth = 0.0167f;
    float m_fRunTime = 400; ///< also FT A.C. voltammetry's data points per sine
    float m_fPulsePeriod = 0.2f;
    float m_fAmplitude = 0.025f;
    float m_fFrequency = 100;
    float m_fTotalDataPoints = 0;
    float m_fCleaningE = 0;      ///< also the first potential of triple pulse amperometry
    float m_fElectrodeE[7] = {}; ///< electrodes 2 to 8
    float m_fStepE[12] = {};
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
    static void ShowWarning(int code);
};

namespace records {

std::span<const FieldDef> CParam28Fields();
std::span<const DialogRow<CParam28>> CParam28Rows();

} // namespace records
