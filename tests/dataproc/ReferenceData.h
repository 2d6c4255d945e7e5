// Reference numbers made by tests/dataproc/data/make_reference.py from numpy/scipy.
#pragma once

#include <vector>

namespace ectest {

/// All numbers of tests/dataproc/data/NAME in order ('#' lines skipped); empty when the file
/// is missing.
std::vector<double> LoadReference(const char* name);

} // namespace ectest
