// Revision A of the quartz-crystal-microbalance series' record: auxiliary recording, high-resolution ADC and bias
// current beside QCM On, which excludes them; twelve steps.
#pragma once

#include "technique/variants/records/SeriesRecord.h"

class CParam17A
{
public:
    int m_iOpenCircuit = 0;
    int m_iOpenCircuit2 = 0;
    int m_iOptionA = 0;
    int m_iAutoSens = 0;
    int m_iOptionB = 0;
    int m_iMeasurementMode = 0;
    int m_iQcmOn = 0;
    int m_iAuxiliarySignalRecording = 0;
    int m_iScanCompleteCycles = 0;
    int m_iOptionC = 0;
    int m_iHighResolutionAdc = 0;
    int m_iManualSensIndex[9] = {};
    int m_iBiasDcCurrent = 0;
    int m_iPointsPerDecade[4] = {};

    EC_SERIES_FIELDS(1, EC_CYCLES_IMP)

    EC_SERIES_OPERATIONS
};

namespace records {

/// Every field of CParam17A in layout order.
std::span<const FieldDef> CParam17AFields();
/// The technique rows of CParam17A::EditParameters.
std::span<const DialogRow<CParam17A>> CParam17ARows();

} // namespace records
