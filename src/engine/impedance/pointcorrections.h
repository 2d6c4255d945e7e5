// The corrections of a measured impedance point before Z' and Z'' are formed: the reference
// table of the instrument's own signal path (decades 0..2), the fixed phase shifts of decades 3
// and 4, and decade 1's filter of the phase jump at its lowest point.
#pragma once

#include <vector>

namespace engine::imp {

/// Entries of the reference table: 7 for decade 0, 12 each for decades 1 and 2.
inline constexpr int kReferenceEntries = 31;

/// The reference entry of a point of decade 0..2 at f; -1 for any other decade.
int ReferenceEntry(int decade, float f);

/// The fixed phase shift (degrees, added to the phase) of a point of decade 3 or 4; 0 for the
/// other decades.
float FixedPhaseShift(int decade, float f);

/// Decade 1's lowest point (f below 101 kHz, point index above 4): a phase step larger than the
/// three before it together is cut to the step before, in its own direction. `history` holds
/// the phases of the points stored before (index i - 1 last).
float FilterPhaseJump(float phase, int decade, float f, int index, const std::vector<float>& history);

} // namespace engine::imp
