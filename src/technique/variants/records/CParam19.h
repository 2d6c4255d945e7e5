// The base series' record: one electrode, the 34-step 1-2-5 scale from 0.1 A/V, silent rules.
#pragma once

#include "technique/variants/records/SeriesRecord.h"

class CParam19
{
public:
    int m_iOpenCircuit = 0;
    int m_iOpenCircuit2 = 0;
    int m_iOptionA = 0;
    int m_iAutoSens = 0;
    int m_iZeroCorrection = 0;
    int m_iScanCompleteCycles = 0;
    int m_iOptionB = 0;
    int m_iManualSensIndex[9] = {};

    EC_SERIES_FIELDS(2, EC_CYCLES_PER_RANGE)

    EC_SERIES_OPERATIONS
};

namespace records {

/// Every field of CParam19 in layout order.
std::span<const FieldDef> CParam19Fields();
/// The technique rows of CParam19::EditParameters.
std::span<const DialogRow<CParam19>> CParam19Rows();

} // namespace records
