// The fields of CParam22D by name, in layout order, for dumps and scripted settings.
#include "technique/variants/records/CParam22DRecord.h"

// Builds a static table that describes each listed member of the record by name, element kind,
// element count and byte offset, and hands it out as a read-only span. The macro makes the name
// and the offset from the same token, so F22(m_iGain, Int, 4) gives "m_iGain", FieldKind::Int, 4
// and the offset of m_iGain. Renaming a member therefore also changes the text it is looked up by.
// Kind and count are typed by hand and nothing here checks them against the member's declaration,
// so a change of type or array length must be repeated in its row.
#define F22(member, kind, count) { #member, ::records::FieldKind::kind, count, offsetof(CParam22D, member) }

namespace records {

// The span points into a function-local static array, so it stays valid after the return and
// callers can keep it without copying the rows.
std::span<const FieldDef> CParam22DFields()
{
    // An array member takes one row whose count covers all its elements: m_iManualSensitivity has
    // 11 behind a single offset. The m_b flags are listed as Int, so a reader must take a whole
    // integer for them and not one byte. Integers do not all come first, since four Int rows close
    // the table after the floats; the kind has to be read row by row.
    static const FieldDef fields[] = {
        F22(m_bSecondElectrode, Int, 1), F22(m_bE2On, Int, 1), F22(m_bI2On, Int, 1),
        F22(m_bAuxCurrentControl, Int, 1), F22(m_bE2Scan, Int, 1), F22(m_bE2DiffScan, Int, 1),
        F22(m_bE1PulseOn, Int, 1), F22(m_bExternalTrigger, Int, 1), F22(m_bAutoSens, Int, 1),
        F22(m_bOcpAsCenter, Int, 1), F22(m_bReturnToOrigin, Int, 1), F22(m_iReserved1, Int, 1),
        F22(m_bSwapElectrodes, Int, 1), F22(m_iApproachSpeed, Int, 1), F22(m_bEnableFinalE, Int, 1),
        F22(m_bAuxRecording, Int, 1), F22(m_bCreateNewPattern, Int, 1), F22(m_iReserved2, Int, 1),
        F22(m_bDummyCell, Int, 1), F22(m_bSimulation, Int, 1), F22(m_iManualSensitivity, Int, 11),
        F22(m_iPointsPerDecade, Int, 11), F22(m_iModel, Int, 1), F22(m_iScalesDuringRun, Int, 1),
        F22(m_iMeasurementMode, Int, 1), F22(m_iBiasDcCurrent, Int, 1), F22(m_iLongTravelDirection, Int, 1),
        F22(m_iSecmMode, Int, 1), F22(m_iReserved3, Int, 1), F22(m_iScanDirection, Int, 1),
        F22(m_iProbeStopAtCurrentLevel, Int, 1), F22(m_iMotorSelection, Int, 1),
        F22(m_iImagingRevScanSpeed, Int, 1), F22(m_iNumberOfPoints, Int, 1), F22(m_iGain, Int, 4),
        F22(m_iChannel, Int, 1), F22(m_iMeasurementModeAbove100Hz, Int, 1), F22(m_iTechnique, Int, 1),
        F22(m_iSensitivity, Int, 1), F22(m_iSensitivity2, Int, 1), F22(m_fInitE, Float, 1),
        F22(m_fFinalE, Float, 1), F22(m_fHighE, Float, 1), F22(m_fLowE, Float, 1),
        F22(m_fDifferentialE, Float, 1), F22(m_fScanRate, Float, 1), F22(m_fIncrE, Float, 1),
        F22(m_fInitPolarity, Float, 1), F22(m_fCycles, Float, 1), F22(m_fSweepSegments, Float, 1),
        F22(m_fTimeSampleInterval, Float, 1), F22(m_fSampleInterval, Float, 1), F22(m_fSensitivity, Float, 1),
        F22(m_fSensitivity2, Float, 1), F22(m_fQuietTime, Float, 1), F22(m_fPulseWidth, Float, 1),
        F22(m_f2ndPulseWidth, Float, 1), F22(m_fSamplingWidth, Float, 1), F22(m_fRunTime, Float, 1),
        F22(m_fPulsePeriod, Float, 1), F22(m_fAmplitude, Float, 1), F22(m_fFrequency, Float, 1),
        F22(m_fPhase, Float, 1), F22(m_fEndCurrentRatio, Float, 1), F22(m_fPreelectrolysisE, Float, 1),
        F22(m_fPreelectrolysisTime, Float, 1), F22(m_fLowFrequency, Float, 1), F22(m_fHighFrequency, Float, 1),
        F22(m_fReserved1, Float, 1), F22(m_fReserved2, Float, 1), F22(m_fAvrgCycles, Float, 11),
        F22(m_fDepositionE, Float, 1), F22(m_fDepositionTime, Float, 1), F22(m_fCathodicCurrent, Float, 1),
        F22(m_fAnodicCurrent, Float, 1), F22(m_fRotationRate, Float, 1), F22(m_fReserved3, Float, 6),
        F22(m_fStepE, Float, 6), F22(m_fStepTime, Float, 6), F22(m_fSweepInitE, Float, 6),
        F22(m_fSweepFinalE, Float, 6), F22(m_fSweepScanRate, Float, 6), F22(m_fProbeE, Float, 1),
        F22(m_fProbeE2, Float, 1), F22(m_fSubstrateE, Float, 1), F22(m_fE2, Float, 1), F22(m_fPulseE, Float, 1),
        F22(m_fPulse2E, Float, 1), F22(m_fPulseDuration, Float, 1), F22(m_fPulse2Duration, Float, 1),
        F22(m_fDelayTime, Float, 1), F22(m_fIncrDist, Float, 1), F22(m_fIncrTime, Float, 1),
        F22(m_fXDistance, Float, 1), F22(m_fYDistance, Float, 1), F22(m_fMaxZIncr, Float, 1),
        F22(m_fWithdrawDistance, Float, 1), F22(m_fStopCurrentBelow, Float, 1),
        F22(m_fStopCurrentAbove, Float, 1), F22(m_fTolerance, Float, 1), F22(m_fImpedance, Float, 1),
        F22(m_fXTiltRatio, Float, 1), F22(m_fYTiltRatio, Float, 1), F22(m_bOpenCircuit, Int, 1),
        F22(m_bOpenCircuit2, Int, 1), F22(m_iReserved4, Int, 1), F22(m_iCurrentSwitchingPriority, Int, 1),
    };
    // The span takes its length from the array type, so a new row is counted without a separate
    // total to update.
    return fields;
}

} // namespace records
