// The Qt front end's entry: builds the application and runs its event loop.
#pragma once

namespace gui {

/// Runs the application until its main window closes; returns the exit status.
int RunApplication(int argc, char** argv);

} // namespace gui
