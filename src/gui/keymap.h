// Qt keys, buttons and modifiers in the system's codes: virtual keys, KeyModifier flags and
// the MK_ flags of mouse messages.
#pragma once

#include <Qt>

namespace gui {

/// The virtual-key code of a Qt key (keypad keys by their keypad codes), 0 when it has none.
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

/// Shift, Ctrl and Alt as plat::KeyModifier flags.
unsigned KeyModifiersFromQt(Qt::KeyboardModifiers modifiers);

/// The flags of a mouse message: the buttons held and Shift and Ctrl.
unsigned MouseFlagsFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

} // namespace gui
