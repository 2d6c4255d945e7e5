// Revision B of the single-electrode record with the quartz crystal microbalance: "QCM On" on
// the sweeps, steps and potentiometric dialogs, the twelve decades, sweep intervals with numbered
// notices and the point budget of multi-potential steps.
#pragma once

#include "technique/variants/records/SeriesRecord.h"

class CParam17B
{
public:
    CParam17B();

    int m_iAutoSens = 0;
    int m_iOpenCircuitPotentialAsCenter = 0;
    int m_iEnableFinalE = 0;
    int m_iAuxiliarySignalRecording = 0;
    int m_iQcmOn = 0;
    int m_iMeasurementMode = 0; ///< impedance above 100 Hz: 1 FT, 0 single frequency
    int m_iInternalDummyCell = 0;
    int m_iSimulation = 1;
    int m_iManualSensIndex[10] = {};
    int m_iPointsPerDecade[10] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    int m_iEcnMeasurementMode = 0;
    int m_iBiasDcCurrent = 0;
    int m_iNumberOfPoints = 4096;
    int m_iGain[4] = {};
    int m_iChannel = 0;
    int m_iPotentialGain = 4;
    int m_iOpenCircuit = 0;
    int m_iOpenCircuit2 = 0;
    float m_fPhase = 0;

    EC_SERIES_FIELDS(2, float m_fCyclesPerRange[10] = EC_CYCLES_TEN_RANGES;)

    EC_SERIES_OPERATIONS

    /// The warning box with the text of a notice code (an unknown code shows an empty text).
    static void ShowWarning(int code);
};

namespace records {

/// Every field of CParam17B in layout order.
std::span<const FieldDef> CParam17BFields();
/// The technique rows of CParam17B::EditParameters.
std::span<const DialogRow<CParam17B>> CParam17BRows();

} // namespace records
