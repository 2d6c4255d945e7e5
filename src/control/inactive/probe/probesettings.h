// Why the last reading of the probe settings file secm.cfg took nothing from a file that is
// there (empty, not of identifier 6, a calibration clicks or distance value outside the probe
// dialog's bounds, a stepper zero or position beyond what the program's stages and read-outs
// reach, or no readable file); empty after a read, or when there was no file at all. A file
// shorter than its 252 bytes is read by the fields it holds.
#pragma once

#include <string>

namespace probesettings {

const std::string& Refusal();

/// What a reading would refuse in the file that the present positioner state makes, after the
/// file's path (" holds a calibration of 0 clicks for X, ..."); empty when a reading takes it.
std::string StateRefusal();

} // namespace probesettings
