// Data files for tests: a container filled by the test and written in the current version.
#pragma once

#include <functional>
#include <string>
#include <vector>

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

/// Electrochemical noise at 0.1 s under X Freeze 0.7 .. 2.7 s: 40 points, of which the frozen
/// ones, 7 to 26, scatter about 6.6 uA (about 0.1 V on the potential channel of mode 2) and the
/// others sit at 9 uA (0.2 V), so that any other window moves the mean.
void FillFrozenNoise(CExpData& d, int mode);

/// A cyclic voltammogram of points points (1600 for whole sweeps) from 0.5 V to -0.3 V and back
/// in 1 mV steps, a peak of 10 uA each way (at 0.07 V going down, 0.13 V going up).
void FillPeakCv(CExpData& d, int points);

/// dir/name: a cyclic voltammogram of points points (1600 by default) from 0.5 V to -0.3 V and
/// back in 1 mV steps, a peak of 10 uA each way (at 0.07 V going down, 0.13 V going up); the
/// path, empty when it could not be written.
std::string WritePeakCv(const std::string& dir, const std::string& name = "cv.bin", int points = 1600);

/// The impedance spectrum of 100 ohm in series with 1000 ohm parallel to 1 uF, 31 points from
/// 100 kHz to 0.1 Hz, as measured.
void FillRcSpectrum(CExpData& d);

/// dir/imp.bin: the impedance spectrum of 100 ohm in series with 1000 ohm parallel to 1 uF,
/// 31 points from 100 kHz to 0.1 Hz, measured on 3 February 2001 at 4:00.
std::string WriteRcSpectrum(const std::string& dir);

/// The data files (*.bin) in folder, not below it.
std::vector<std::string> DataFilesIn(const std::string& folder);

} // namespace ectest
