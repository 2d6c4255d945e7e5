/*
 * Sizes a probe image from its scan distances and probe mode. RasterSize has RasterCount count
 * each axis and yields both counts or two zeros; the other functions choose by mode and recording
 * flags, without shared state.
 */
#include "datafile/probeimage.h"

#include <cmath>

namespace probeimage {

namespace {

constexpr int kAmperometry = 0;
constexpr int kPotentiometry = 1;
constexpr int kImpedance = 3;
constexpr int kConstantImpedance = 4;

} // namespace

int RasterCount(float distance, float increment)
{
    // The small addend keeps a quotient just under a whole number from losing a position: 99.9995
    // gives 100. NaN fails both comparisons below, and the upper bound keeps the cast within int.
    const float count = std::fabs(distance) / increment + 0.001f;
    return count >= 0.0f && count < 2147483520.0f ? static_cast<int>(count) : -1;
}

void RasterSize(float xDistance, float yDistance, float increment, int& columns, int& rows)
{
    columns = rows = 0;
    if (!(increment > 0.0f))
        return;
    const int nX = RasterCount(xDistance, increment);
    const int nY = RasterCount(yDistance, increment);
    if (nX < 1 || nY < 1 || nX > kSide || nY > kSide)
        return;
    columns = nX;
    rows = nY;
}

int Channels(int secondChannel, int probeMode)
{
    return secondChannel || probeMode == kImpedance || probeMode == kConstantImpedance ? 2 : 1;
}

int RecordValuesPerPixel(int probeMode, int substrateRecorded)
{
    switch (probeMode) {
    case kAmperometry:
        return substrateRecorded ? 2 : 1;
    case kImpedance:
    case kConstantImpedance:
        return 2;
    default:
        return 1;
    }
}

bool FirstLineRepeated(int probeMode)
{
    return probeMode == kAmperometry || probeMode == kPotentiometry;
}

} // namespace probeimage
