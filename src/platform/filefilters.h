// The system's file-dialog filter strings ("Data Files (*.bin)|*.bin|All Files (*.*)|*.*||"):
// what a Save As dialog of the desktop decides from them.
#pragma once

#include <string>

namespace plat {

/// The 1-based filter a save dialog reports for a typed name: a name whose extension one of the
/// offered types names ("x.csv" with "*.csv" offered) chooses that type, unless the filter in
/// use names it already; any other name keeps the filter in use (chosen).
int FilterIndexForName(const std::string& filter, const std::string& name, int chosen);

} // namespace plat
