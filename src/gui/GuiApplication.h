// The Qt front end's entry: runs an application object with Qt's event loop.
#pragma once

namespace plat {
class App;
} // namespace plat

namespace gui {

/// Runs the application: start-up (InitInstance), the event loop until the main window is
/// destroyed, exit (ExitInstance); returns ExitInstance's exit code. With ECSTUDIO_QUIT_AFTER_MS
/// set to a number of milliseconds, the main window is asked to close after that time (for
/// tests that start the program and close it).
int RunApplication(int argc, char** argv, plat::App& app);

} // namespace gui
