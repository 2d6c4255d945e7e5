// How many data sets of the setup point count the present arrays hold, one after another.
#pragma once

#include "datafile/techniqueids.h"

namespace dataproc {

/// Square wave and A.C. voltammetry store three sets (point i of set s at s x n + i), bulk
/// electrolysis and the impedance techniques two, every other technique one.
constexpr int DataSetCount(int technique)
{
    switch (technique) {
    case tech::SWV:
    case tech::ACV:
    case tech::SHACV:
        return 3;
    case tech::BE:
    case tech::IMP:
    case tech::IMPT:
    case tech::IMPE:
        return 2;
    default:
        return 1;
    }
}

} // namespace dataproc
