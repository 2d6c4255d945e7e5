// The first record of the series with a quartz crystal microbalance: QCM On beside the sweeps and time-based
// techniques, the 34-step 1-2-5 scale, silent rules.
#pragma once

#include "technique/variants/records/SeriesRecord.h"

class CParam17
{
public:
    int m_iOpenCircuit = 0;
    int m_iOpenCircuit2 = 0;
    int m_iOptionA = 0;
    int m_iAutoSens = 0;
    int m_iOptionB = 0;
    int m_iMeasurementMode = 0;
    int m_iQcmOn = 0;
    int m_iScanCompleteCycles = 0;
    int m_iOptionC = 0;
    int m_iOptionD = 0;
    int m_iManualSensIndex[9] = {};
    int m_iPointsPerDecade[4] = {};

    EC_SERIES_FIELDS(1, EC_CYCLES_IMP)

    EC_SERIES_OPERATIONS
};

namespace records {

/// Every field of CParam17 in layout order.
std::span<const FieldDef> CParam17Fields();
/// The technique rows of CParam17::EditParameters.
std::span<const DialogRow<CParam17>> CParam17Rows();

} // namespace records
