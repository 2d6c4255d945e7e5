// Revision B of the single-electrode record with the quartz crystal microbalance: "QCM On" on
// the sweeps, steps and potentiometric dialogs, the twelve decades, sweep intervals with numbered
// notices and the point budget of multi-potential steps.
#pragma once

#include "technique/variants/records/SeriesRecord.h"

#define EC_CPARAM17B_FIELDS(S, A, N) \
    EC_REVISION_B_HEAD(S, A, N)      \
    S(int, m_iQcmOn, 0)              \
    EC_SERIES_BODY(S, A, N, 2, EC_CYCLES_TEN_RANGES)

class CParam17B
{
public:
    CParam17B();

    EC_DECLARE(EC_CPARAM17B_FIELDS)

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
