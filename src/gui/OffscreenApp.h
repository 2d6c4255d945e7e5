// The Qt application object for tools and tests that draw with Qt but show no window.
#pragma once

namespace gui {

/// Makes sure a Qt application object exists, so that fonts, images and printing work.
/// Without a display (neither DISPLAY nor WAYLAND_DISPLAY set) and with no platform chosen in
/// QT_QPA_PLATFORM it runs on the offscreen platform. The object lives until the process
/// ends; later calls, and calls when the program already made one, do nothing.
void EnsureGuiApp(int argc = 0, char** argv = nullptr);

} // namespace gui
