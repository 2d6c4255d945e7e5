// The base series' revision A record: CParam19 with eight more leading words (auxiliary recording, high-resolution ADC,
// impedance mode and points), revised dialogs, the six steps with sampling widths and pulsed amperometric detection.
#pragma once

#include "technique/variants/records/SeriesRecord.h"

class CParam19A
{
public:
    int m_iOpenCircuit = 0;
    int m_iOpenCircuit2 = 0;
    int m_iOptionA = 0;
    int m_iAutoSens = 0;
    int m_iOptionC = 0;
    int m_iMeasurementMode = 0;
    int m_iAuxiliarySignalRecording = 0;
    int m_iScanCompleteCycles = 0;
    int m_iOptionD = 0;
    int m_iHighResolutionAdc = 0;
    int m_iOpenCircuitPotentialAsCenter = 0;
    int m_iManualSensIndex[9] = {};
    int m_iPointsPerDecade[4] = {};

    EC_SERIES_FIELDS(1, EC_CYCLES_PER_RANGE)

    EC_SERIES_OPERATIONS
};

namespace records {

/// Every field of CParam19A in layout order.
std::span<const FieldDef> CParam19AFields();
/// The technique rows of CParam19A::EditParameters.
std::span<const DialogRow<CParam19A>> CParam19ARows();

} // namespace records
