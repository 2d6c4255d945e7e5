// Where the system keeps its profile, settings file and retrieve record.
#pragma once

#include <string>

namespace plat {

/// The folder of the system's own files: $ECSTUDIO_HOME, else $XDG_CONFIG_HOME/ecstudio,
/// else ~/.config/ecstudio.
std::string HomeFolder();

/// The base path "<home>/ecstudio"; the system appends ".ini", ".cfg", ".tmp" to it.
/// Creates the home folder when it is missing.
std::string BasePath();

} // namespace plat
