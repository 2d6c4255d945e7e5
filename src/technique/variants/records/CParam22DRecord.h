// CParam22D among the series-variant records: its fields by name and its dispatch table.
#pragma once

#include "technique/CParam22D.h"
#include "technique/variants/records/RecordShape.h"

#include <span>

namespace records {

/// Every field of CParam22D in layout order.
std::span<const FieldDef> CParam22DFields();
/// The technique rows of CParam22D::EditParameters, with their dialogs and bindings.
std::span<const DialogRow<CParam22D>> CParam22DRows();

} // namespace records
