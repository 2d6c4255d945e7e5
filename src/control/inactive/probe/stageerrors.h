// The stage error texts the probe-control dialogs share, by their common code numbers.
#pragma once

namespace stageerrors {

/// The text of a code every probe-control dialog words alike (1, 3-5, 7-13, 18-20); null for
/// the codes each dialog words itself or leaves without a text.
const char* SharedText(int code);

} // namespace stageerrors
