// The technique layouts the tests cover: one small file per layout, built field by field,
// with the values each point stores; shared by the container's tests and those of ecctl.
#pragma once

#include "DataFileBuilder.h"
#include "datafile/CExpData.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dftest {

struct LayoutCase
{
    const char* what;
    int technique;
    std::function<void(DataFileBuilder&)> set;
    const char* point; // values of each point, in file order: "X0 Y0 W0"
    const char* extra; // values of each extra point
    int extraPoints = 0;
    bool xRegenerated = false; // stored x values are replaced by regenerated ones (0 here)
};

/// Points of each layout file.
constexpr int kLayoutPoints = 5;

const std::vector<LayoutCase>& LayoutCases();

/// "X0 Y0 W0" as columns.
std::vector<CExpData::Column> ParseLayout(const std::string& text);

/// The value a layout file stores at position j of point i (base 0 for points, 5000 for extra
/// points): a column stored twice holds the later value; x values the reader regenerates are
/// stored as the 0 it regenerates them to.
float StoredValue(const std::vector<CExpData::Column>& layout, std::size_t j, int i, bool xRegenerated, float base);

/// The version-29 file of a layout case.
std::vector<std::uint8_t> BuildLayoutFile(const LayoutCase& c);

/// Strings of both forms, file lists and inserted texts.
DataFileBuilder TextsAndLists();
/// A simulated cyclic voltammogram of 3 points, with or without its simulation block.
DataFileBuilder SimulatedVoltammogram(bool withBlock);
/// A fitted impedance spectrum of 2 points, with or without its circuit (3 elements, 2 links).
DataFileBuilder FittedImpedance(bool withCircuit);

/// A probe image of 2 rows by 3 columns on two channels (probe and substrate current), after
/// 2 points.
DataFileBuilder ProbeImage();

/// Files of older versions (1, 3, 12, 20 with older element records), by file name.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> OlderFiles();

/// Small files of every layout the tests cover and of the blocks of simulated and fitted data,
/// by file name.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> SampleFiles();

} // namespace dftest
