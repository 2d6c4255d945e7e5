// The run's numbered error texts and the positioner's end-stop notices, as data tables.
#pragma once

namespace engine {

/// Highest code of the run error table.
constexpr int kRunErrorCount = 50;

/// The text of run error code 1..50; "" for a code without text (26..32) or outside the table.
const char* RunErrorText(int code);

/// The positioner notice of code 1..3 ("Forward limit hit." ...); "" for any other code.
const char* PositionerMessageText(int code);

} // namespace engine
