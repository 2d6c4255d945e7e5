// The two-electrode series: one or two working electrodes, a single- or second-electrode dialog
// by the record's flag, a sensitivity pair per electrode on ten decades from 1e-3 A/V.
// CParam26 is the first revision (thirteen techniques, silent); revisions A and C have eighteen
// techniques on their own dialogs and notices for the point budget of multi-potential steps, C
// also the two-channel limits.
#pragma once

#include "technique/variants/records/RecordShape.h"

#include <span>

class CParam26
{
public:
    int m_iSecondElectrode = 0; ///< non-zero: the second-electrode dialogs
    int m_iE2On = 0;
    int m_iI2On = 0;
    int m_iE2Scan = 0;
    int m_iScanCompleteCycles = 0;
    int m_iModel = 2600;
    int m_iScalesDuringRun = 3;
    int m_iTechnique = 0;
    int m_iSensIndex[2] = { 4, 4 }; ///< electrodes 1 and 2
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
    float m_fSensitivity[2] = { 1e-6f, 1e-6f };
    float m_fQuietTime = 2;
    float m_fPulseWidth = 0.25f;
    float m_f2ndPulseWidth = 0.25f;
    float m_fSamplingWidth = 0.0167f;
    float m_fRunTime = 400;
    float m_fPulsePeriod = 0.2f;
    float m_fAmplitude = 0.025f;
    float m_fFrequency = 100;
    float m_fStepE[6] = {}; ///< the pulse potentials; [1] also electrode 2's potential
    float m_fStepTime[6] = { 100, 100, 100, 100, 100, 100 };

    int EditParameters();
    void ValidateAndAdjust();
    void SnapSensitivity();
    void SnapSensitivity2();
};

/// The fields of revisions A and C, the same in both.
#define EC_TWO_ELECTRODE_FIELDS                                         \
    int m_iSecondElectrode = 0;                                         \
    int m_iE2On = 0; /* also CV's electrode-2 mode Constant E */        \
    int m_iI2On = 0;                                                    \
    int m_iE2Scan = 0; /* also CV's electrode-2 mode Scan */            \
    int m_iE2DiffScan = 0;                                              \
    int m_iAutoSensitivityScale = 0;                                    \
    int m_iScanCompleteCycles = 0;                                      \
    int m_iEnableFinalE = 0;                                            \
    int m_iModel = 2100;                                                \
    int m_iScalesDuringRun = 3;                                         \
    int m_iTechnique = 0;                                               \
    int m_iSensIndex[2] = { 4, 4 };                                     \
    float m_fInitE = 0;                                                 \
    float m_fFinalE = 0;                                                \
    float m_fHighE = 0;                                                 \
    float m_fLowE = 0;                                                  \
    float m_fDifferentialE = 0;                                         \
    float m_fScanRate = 0.1f;                                           \
    float m_fIncrE = 0.004f;                                            \
    float m_fInitialScanPolarity = 0;                                   \
    float m_fNoOfCycles = 2;                                            \
    float m_fSweepSegments = 2;                                         \
    float m_fTimeSampleInterval = 0.001f;                               \
    float m_fSampleInterval = 0.001f;                                   \
    float m_fSensitivity[2] = { 1e-6f, 1e-6f };                         \
    float m_fQuietTime = 2;                                             \
    float m_fPulseWidth = 0.25f;                                        \
    float m_f2ndPulseWidth = 0.25f;                                     \
    float m_fSamplingWidth = 0.0167f;                                   \
    float m_fRunTime = 400;                                             \
    float m_fPulsePeriod = 0.2f;                                        \
    float m_fAmplitude = 0.025f;                                        \
    float m_fFrequency = 100;                                           \
    float m_fStepE[6] = {};                                             \
    float m_fStepTime[6] = { 100, 100, 100, 100, 100, 100 };            \
    float m_fSweepInitE[6] = {};  /* also steps 7 to 12's potentials */ \
    float m_fSweepFinalE[6] = {}; /* also steps 7 to 12's times */      \
    float m_fSweepScanRate[6] = {};

#define EC_TWO_ELECTRODE_OPERATIONS \
    int EditParameters();           \
    void ValidateAndAdjust();       \
    void SnapSensitivity();         \
    void SnapSensitivity2();        \
    static void ShowWarning(int code);

class CParam26A
{
public:
    EC_TWO_ELECTRODE_FIELDS
    EC_TWO_ELECTRODE_OPERATIONS
};

class CParam26C
{
public:
    EC_TWO_ELECTRODE_FIELDS
    EC_TWO_ELECTRODE_OPERATIONS
};

namespace records {

std::span<const FieldDef> CParam26Fields();
std::span<const DialogRow<CParam26>> CParam26Rows();
std::span<const FieldDef> CParam26AFields();
std::span<const DialogRow<CParam26A>> CParam26ARows();
std::span<const FieldDef> CParam26CFields();
std::span<const DialogRow<CParam26C>> CParam26CRows();

} // namespace records
