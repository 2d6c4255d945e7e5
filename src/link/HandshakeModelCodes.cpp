// The model table of the handshake: one code byte per instrument series, revisions of a series
// share their code.
#include "link/HandshakeModelCodes.h"

#include <algorithm>

namespace {

constexpr HandshakeModelCode kRows[] = {
    { 1800, 0x18 }, { 1900, 0x19 }, { 1930, 0x1A }, { 1931, 0x1A }, { 1933, 0x1A }, { 1934, 0x1A }, { 1935, 0x1A },
    { 1950, 0x1B }, { 1951, 0x1B }, { 1960, 0x1C }, { 2000, 0x20 }, { 2033, 0x21 }, { 2060, 0x22 }, { 2100, 0x23 },
    { 2200, 0x24 }, { 2210, 0x25 }, { 2220, 0x25 }, { 2340, 0x26 }, { 2600, 0x27 }, { 3000, 0x30 }, { 3308, 0x33 },
    { 3334, 0x33 }, { 3342, 0x33 }, { 3349, 0x33 }, { 3353, 0x33 }, { 3386, 0x33 }, { 3388, 0x33 }, { 3396, 0x33 },
    { 3481, 0x34 }, { 3506, 0x35 }, { 3583, 0x35 }, { 3601, 0x36 }, { 3801, 0x38 }, { 3802, 0x38 },
};

} // namespace

const std::span<const HandshakeModelCode> HandshakeModelCodes(kRows);

int HandshakeCodeOf(int model)
{
    const auto row = std::find_if(
        std::begin(kRows), std::end(kRows), [model](const HandshakeModelCode& r) { return r.model == model; });
    return row == std::end(kRows) ? 0 : row->code;
}
