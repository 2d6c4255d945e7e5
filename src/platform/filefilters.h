// The system's file-dialog filter strings ("Data Files (*.bin)|*.bin|All Files (*.*)|*.*||"):
// the type that a file dialog answered with a name alone (a standing answer of the tools) takes.
#pragma once

#include <string>

namespace plat {

/// The 1-based filter that a name given for a file dialog stands for: a name whose extension
/// one of the offered types names ("x.csv" with "*.csv" offered) chooses that type, unless the
/// filter in use names it already; any other name keeps the filter in use (chosen).
int FilterIndexForName(const std::string& filter, const std::string& name, int chosen);

} // namespace plat
