// The scroll bars of the probe-control dialogs: how a notification moves its bar.
#pragma once

namespace plat {
class Dialog;
}

namespace probejog {

/// Applies the scroll notification the dialog is handling to its bar: an arrow moves the bar
/// by a hundredth of its range, kept within the range; the thumb let go puts it at the thumb;
/// every other action leaves it. The handlers read the bars before this, so that a change
/// moves the stage at the bar's next notification (the end of the action).
void ApplyToBar(plat::Dialog& dialog, int barId);

} // namespace probejog
