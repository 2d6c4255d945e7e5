// Revision B of the single-electrode record with the sampling scheme: the live dialogs on the
// 0.2 A/V and twelve-decade list, sweep intervals with numbered notices, the minimum time
// interval of CA and i-t, and the point budget of multi-potential steps.
#pragma once

#include "technique/variants/records/SeriesRecord.h"

#define EC_CPARAM24B_FIELDS(S, A, N) \
    EC_REVISION_B_HEAD(S, A, N)      \
    EC_SERIES_BODY(S, A, N, 2, EC_CYCLES_TEN_RANGES)

class CParam24B
{
public:
    CParam24B();

    EC_DECLARE(EC_CPARAM24B_FIELDS)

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
