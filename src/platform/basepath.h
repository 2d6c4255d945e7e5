// Where the system keeps its profile, settings file and retrieve record.
#pragma once

#include <string>

namespace plat {

/// The folder of the system's own files: $ECSTUDIO_HOME, else $XDG_CONFIG_HOME/ecstudio,
/// else ~/.config/ecstudio, else (none of them set) the working folder by its full name.
std::string HomeFolder();

/// When no variable names that folder and the working folder stands in, says so, naming it: in
/// the log, in the start's box of the application and on a tool's stderr (NoteFileNotice).
/// Nothing otherwise. The programs call it once as they start.
void SayWorkingFolderHome();

/// The base path "<home>/ecstudio"; the system appends ".ini", ".cfg", ".tmp" to it.
/// Creates the home folder when it is missing.
std::string BasePath();

} // namespace plat
