// The series 24 record: its own dialogs, the scale 0.2 A/V and the decades to 1e-11 with half-decade snapping, silent
// rules.
#pragma once

#include "technique/variants/records/SeriesRecord.h"

class CParam24
{
public:
    int m_iOpenCircuit = 0;
    int m_iOpenCircuit2 = 0;
    int m_iAutoSens = 0;
    int m_iOptionA[2] = {};
    int m_iAuxiliarySignalRecording = 0;
    int m_iScanCompleteCycles = 0;
    int m_iOptionB[2] = {};
    int m_iOpenCircuitPotentialAsCenter = 0;
    int m_iOptionC[13] = {};

    EC_SERIES_FIELDS(1, EC_CYCLES_OPTION)

    EC_SERIES_OPERATIONS
};

namespace records {

/// Every field of CParam24 in layout order.
std::span<const FieldDef> CParam24Fields();
/// The technique rows of CParam24::EditParameters.
std::span<const DialogRow<CParam24>> CParam24Rows();

} // namespace records
