// Revision A of the single-electrode record with the special step functions, the square-wave
// generator and the eleven-range impedance dialog: the twelve decades with the chronocoulometry
// charge entries, normalised silently.
#pragma once

#include "technique/variants/records/SeriesRecord.h"

class CParam18A
{
public:
    int m_iOpenCircuit = 0;
    int m_iOpenCircuit2 = 0;
    int m_iAutoSens = 0;
    int m_iImpAmplitudeCap = 0; ///< no dialog shows it: non-zero caps the impedance amplitude at 2.25 V
    int m_iAuxiliarySignalRecording = 0;
    int m_iEnableFinalE = 0;
    int m_iOpenCircuitPotentialAsCenter = 0;
    int m_iManualSensIndex[11] = {};
    int m_iBiasDcCurrent = -1;
    int m_iEcnMeasurementMode = 0;
    int m_iPointsPerDecade[11] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    int m_iPotentialGain = 0;

    EC_SERIES_FIELDS(1, float m_fCyclesPerRange[11] = EC_CYCLES_ELEVEN_RANGES;)

    EC_SERIES_OPERATIONS
};

namespace records {

/// Every field of CParam18A in layout order.
std::span<const FieldDef> CParam18AFields();
/// The technique rows of CParam18A::EditParameters.
std::span<const DialogRow<CParam18A>> CParam18ARows();

} // namespace records
