// Why the last reading of the probe settings file secm.cfg took nothing from a file that is
// there (empty, not of identifier 6, or no readable file); empty after a read, or when there was
// no file at all.
#pragma once

#include <string>

namespace probesettings {

const std::string& Refusal();

} // namespace probesettings
