// Float -> int conversions of the numerical core: every window, bin and width computed from a
// float goes through here, so NaN, infinite and huge values give defined indices.
#pragma once

#include <climits>

namespace dataproc {

/// value truncated toward zero when that fits an int; fallback for NaN and out-of-range values.
inline int ToIntChecked(double value, int fallback = 0)
{
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return fallback;
    return static_cast<int>(value);
}

/// value truncated toward zero, saturated at the int range; nanValue for NaN.
inline int SaturateToInt(double value, int nanValue = 0)
{
    if (value != value)
        return nanValue;
    return ToIntChecked(value, value > 0 ? INT_MAX : INT_MIN);
}

} // namespace dataproc
