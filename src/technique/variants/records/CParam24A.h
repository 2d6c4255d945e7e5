// Revision A of the series 24 record: five dialogs of its own, the base series' dialogs switched to its list, the
// 34-step scale with 0.2, 0.1 and 0.04 A/V at the top, and one notice for the point budget of multi-potential steps.
#pragma once

#include "technique/variants/records/SeriesRecord.h"

class CParam24A
{
public:
    int m_iOpenCircuit = 0;
    int m_iOpenCircuit2 = 0;
    int m_iOptionA = 0;
    int m_iAutoSens = 0;
    int m_iOptionB = 0;
    int m_iMeasurementMode = 0;
    int m_iAuxiliarySignalRecording = 0;
    int m_iScanCompleteCycles = 0;
    int m_iOptionC = 0;
    int m_iOpenCircuitPotentialAsCenter = 0;
    int m_iManualSensIndex[9] = {};
    int m_iBiasDcCurrent = 0;
    int m_iPointsPerDecade[4] = {};

    EC_SERIES_FIELDS(1, EC_CYCLES_IMP)

    EC_SERIES_OPERATIONS
};

namespace records {

/// Every field of CParam24A in layout order.
std::span<const FieldDef> CParam24AFields();
/// The technique rows of CParam24A::EditParameters.
std::span<const DialogRow<CParam24A>> CParam24ARows();

} // namespace records
