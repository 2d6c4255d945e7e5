// ecctl circuit edit (and ecrender circuit edit, which draws the window into a picture): the
// circuit editor of an impedance document worked through the view's mouse, keys and toolbar.
#pragma once

#include "mousescript.h"

namespace ecctl {

/// circuit edit [--data FILE.bin] [--circuit C.imp|C.net] --script "..." [--out OUT.imp]
/// [--png OUT.png] [--width W --height H]; without a canvas factory "--png" is refused.
int DriveCircuitEdit(const Args& args, const MouseCanvasFactory& canvas);

} // namespace ecctl
