// Which device file stands for the system's COM port n.
#pragma once

#include <string>
#include <vector>

namespace plat {

/// The device of COM port n: the environment variable ECSTUDIO_COM<n> when set and not empty;
/// else the key "COM<n>" of the section "PortTable" in the profile BasePath() + ".ini"; else
/// the n-th (1-based) device of SerialScanList(). Empty when none is found or n < 1.
std::string ComPortDevice(int n);

/// The serial devices of folder: ttyUSB<k>, then ttyACM<k>, then ttyS<k>, each group sorted by
/// its number k.
std::vector<std::string> SerialScanList(const std::string& folder = "/dev");

} // namespace plat
