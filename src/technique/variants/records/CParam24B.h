// Revision B of the single-electrode record with the sampling scheme: the live dialogs on the
// 0.2 A/V and twelve-decade list, sweep intervals with numbered notices, the minimum time
// interval of CA and i-t, and the point budget of multi-potential steps.
#pragma once

#include "technique/variants/records/SeriesRecord.h"

class CParam24B
{
public:
    CParam24B();

    int m_iAutoSens = 0;
    int m_iOpenCircuitPotentialAsCenter = 0;
    int m_iEnableFinalE = 0;
    int m_iAuxiliarySignalRecording = 0;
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

/// Every field of CParam24B in layout order.
std::span<const FieldDef> CParam24BFields();
/// The technique rows of CParam24B::EditParameters.
std::span<const DialogRow<CParam24B>> CParam24BRows();

} // namespace records
