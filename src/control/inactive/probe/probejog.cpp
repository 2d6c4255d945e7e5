/*
 * Turns the dialog's last scroll notification into a new bar position, doing nothing when the bar
 * is not found.
 */
#include "control/inactive/probe/probejog.h"

#include "platform/Dialog.h"

#include <algorithm>

namespace probejog {

void ApplyToBar(plat::Dialog& dialog, int barId)
{
    const plat::Control* bar = dialog.Find(barId);
    if (!bar)
        return;
    const int low = std::min(bar->rangeMin, bar->rangeMax);
    const int high = std::max(bar->rangeMin, bar->rangeMax);
    // The limits are sorted first, so a reversed range works too. Integer division makes 0 to 1000
    // move by 10 per arrow.
    const int line = (high - low) / 100;
    switch (dialog.LastScrollCode()) {
    case plat::ScrollCode::LineLeft:
        dialog.SetPos(barId, std::max(bar->pos - line, low));
        break;
    case plat::ScrollCode::LineRight:
        dialog.SetPos(barId, std::min(bar->pos + line, high));
        break;
    case plat::ScrollCode::ThumbPosition:
        dialog.SetPos(barId, dialog.LastScrollThumb());
        break;
    default:
        break;
    }
}

} // namespace probejog
