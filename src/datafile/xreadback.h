// What a data file gives back of the x values it is written with. Most techniques store no x
// values: reading rebuilds them from the parameters, which need not give those of data taken from
// elsewhere (a text file, whose x values the window shows).
#pragma once

class CExpData;

namespace xreadback {

/// The first point whose x value a data file reads back other than the data hold it.
struct XLost
{
    long long point = -1; ///< the point's index; -1 when every x value comes back
    float held = 0.0f;    ///< its x value in the data
    float read = 0.0f;    ///< its x value read back
};

/// Writes data, a container filled for writing, into memory and reads it back into a container
/// of the same data length: the first point (of the curve, then of the extra points) whose x
/// value comes back other than data hold it, beyond the precision of a printed number. The values
/// held set that precision: half a unit of the last digit with which they can all be printed, in
/// fixed and in exponent form, whichever is coarser at the point, and no less than a millionth
/// of the largest of them; values that are all whole numbers, which show no decimals, as printed
/// with the three significant figures of the coarsest text (0 exactly). The write leaves data as a write leaves a
/// container (a point count cut to the arrays ...): give it one made for the check.
XLost FirstXLost(CExpData& data);

} // namespace xreadback
