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

/// Once the Qt application object exists: numbers are read and written with a point whatever
/// the user's locale. The object's construction takes the whole locale of the environment
/// (LANG, LC_ALL, LC_NUMERIC); this sets the numeric category back to "C", for the C library
/// and for the libraries that format through it (VTK), and Qt's default locale to C, for every
/// widget and conversion that follows QLocale. Texts and file names keep the user's character
/// type; letter case follows no locale (platform/asciicase.h).
void KeepNumbersClassic();

} // namespace gui
