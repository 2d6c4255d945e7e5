// Data files for tests: a container filled by the test and written in the current version.
#pragma once

#include <functional>
#include <string>

class CExpData;

namespace ectest {

/// Writes dir/name after fill has set the container's fields and points (arrays of length
/// points each); the path, empty when the file could not be written.
std::string WriteDataFile(const std::string& dir,
                          const std::string& name,
                          const std::function<void(CExpData&)>& fill,
                          int length = 131072);

/// A cyclic voltammogram of n points from -0.5 V upwards in 1 mV steps with a current of
/// scale x (i + 1) nA at point i; the header text names it.
void FillCv(CExpData& d, int n, float scale, const std::string& header);

} // namespace ectest
