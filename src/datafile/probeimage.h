// The layout of a scanning-probe image as the run engine measures it and the document, the data
// file and the retrieve record keep it: up to 512 x 512 values per channel, element
// [row x 512 + column], a row per Y position and a column per X position; 0 marks a pixel that
// was not measured.
#pragma once

#include <cstddef>

namespace probeimage {

/// Columns and rows of the image buffers.
constexpr int kSide = 512;
constexpr std::size_t kValues = static_cast<std::size_t>(kSide) * kSide;

/// Positions of a raster along one axis, |distance| / increment as the runs count them; -1 when
/// that is no count.
int RasterCount(float distance, float increment);

/// Columns (X positions) and rows (Y positions) of the raster of the two distances and the
/// increment (um); 0 for both when the raster does not fit the image or the increment is not
/// positive.
void RasterSize(float xDistance, float yDistance, float increment, int& columns, int& rows);

/// Channels an image of the probe mode keeps: the second holds the substrate current (with the
/// second channel recorded), Z'' of an impedance image (mode 3) or the current of a
/// constant-impedance one (mode 4).
int Channels(int secondChannel, int probeMode);

/// Values of one pixel in the retrieve record, in measuring order: probe and substrate current
/// in amperometry with the substrate recorded, Z' and Z'' in impedance mode, height and current
/// in constant-impedance mode, else the one value.
int RecordValuesPerPixel(int probeMode, int substrateRecorded);

/// Whether a run of the probe mode measures its first line twice (amperometry and potentiometry
/// do).
bool FirstLineRepeated(int probeMode);

} // namespace probeimage
