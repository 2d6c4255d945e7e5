// What ecctl dialog and ecrender dialog share: a technique's parameter dialog driven by a script,
// drawn first by a painter when one is given.
#pragma once

#include "commands.h"

#include <string>

namespace plat {
class Dialog;
}

namespace ecctl {

/// Opens the dialog as the front end shows it (initialised, its controls set) and writes its
/// picture to path. False when the picture cannot be written.
using DialogPainter = bool (*)(plat::Dialog& dialog, const std::string& path);

/// ecctl dialog's work: the parameter dialog (or, with --selector, the technique selector)
/// opened, driven by the script and printed. "--png OUT.png" is drawn by painter; without one
/// it is refused as bad input.
int DriveDialog(const Args& args, DialogPainter painter);

} // namespace ecctl
