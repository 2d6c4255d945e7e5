// Why the last reading of the probe settings file secm.cfg took nothing from a file that is
// there (empty, not of identifier 6, shorter than 252 bytes, a calibration clicks or distance
// value outside the probe dialog's bounds, a stepper zero or position beyond the reach of the
// position words, an inchworm counter outside its sweep, or no readable file); empty after a
// read, or when there was no file at all.
#pragma once

#include <string>

namespace probesettings {

const std::string& Refusal();

} // namespace probesettings
