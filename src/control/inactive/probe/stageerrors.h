// The stage error texts the probe-control dialogs share, by their common code numbers.
#pragma once

namespace stageerrors {

/// The text of a code every probe-control dialog words alike (1, 3-5, 7-13, 18-20); null for
/// the codes each dialog words itself or leaves without a text.
const char* SharedText(int code);

/// Beeps and shows a stage error's text in the "Error" box.
void ShowError(const char* text);

/// Beeps and shows the limit and zero reports 1-3 ("Forward limit hit." ...) in the "Info" box;
/// other codes show nothing.
void ShowInfo(int code);

} // namespace stageerrors
