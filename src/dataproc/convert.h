// Float -> int conversion of the numerical core: windows, bins and widths computed from floats
// saturate, so NaN, infinite and huge settings give defined indices.
#pragma once

#include "platform/numtext.h"

#include <climits>

namespace dataproc {

/// value truncated toward zero, saturated at the int range; nanValue for NaN.
inline int SaturateToInt(double value, int nanValue = 0)
{
    if (value != value)
        return nanValue;
    return plat::ToIntChecked(value, value > 0 ? INT_MAX : INT_MIN);
}

} // namespace dataproc
