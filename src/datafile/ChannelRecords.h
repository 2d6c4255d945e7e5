// The two retrieve records of multi-electrode and multi-channel instruments, beside the single
// record of the last run (RetrieveRecord.h):
//
// - the per-channel record "<base path>_1.tmp" .. "_8.tmp": a serial text, a header of run date,
//   technique, sensitivity index, priority and 41 parameters, then the channel's points (pairs,
//   or x, y and state triples for charge-discharge data, split into ordinary and hold points);
// - the multi-electrode record "<base path>.tmp" with the mark 105: option, integer and float
//   words for up to eight electrodes, then their points measured simultaneously or one electrode
//   after another.
//
// Words are 4 bytes, little-endian, read as the single record's reader reads them. The readers
// here fill plain arrays of n entries and never write past them; the document decides what
// becomes present data.
#pragma once

#include "platform/files.h"

#include <string>

class CParamBlock;

namespace retrieve {

/// Reads one word into dest; returns the bytes read (4, or fewer at the end, when only those
/// bytes of dest change).
int ReadWord(plat::BinaryReader& in, void* dest);

/// The serial text of a channel record keeps at most this many bytes.
constexpr int kSerialTextBytes = 199;

/// The header of a per-channel record.
struct ChannelHeader
{
    std::string serial; ///< code-page bytes as stored
    int date[6] = {};   ///< year, month, day, hour, minute, second
    int firmware = 0;
    int version = 0;
    int technique = 0;
    int sensitivity = 0;
    int priority = 0;
    float p[41] = {};
};

/// Reads the serial text and the header words. A text longer than kSerialTextBytes keeps its
/// first bytes and is consumed whole, so the words after it stay aligned. A record that ends
/// early leaves the remaining fields as they were. True when the record carries a serial text
/// (a length above 0), which then replaces the document's even where it reads as empty.
bool ReadChannelHeader(plat::BinaryReader& in, ChannelHeader& header);

/// Whether the hold times P22 / P14 and P23 / P15, each quotient truncated, add up to more than 0;
/// a quotient with a zero or non-finite divisor, or that is not finite, counts as 0.
bool ChannelHasHold(const float p[41]);

/// Where a channel's points go: arrays of n entries (n at least 4).
struct ChannelArrays
{
    float* x;
    float* y;
    int* state; ///< charge-discharge data only
    int n;
};

/// Points of a channel record.
struct ChannelCounts
{
    int ordinary = 0;
    int hold = 0;
};

/// Reads the data section of a channel record until its end. Pairs, or for charge-discharge
/// data (technique 43) triples with a state word; when the arrays fill up every second point is
/// kept and p14 (the sample interval) doubles. With hold, the states other than 0 and 1 are hold
/// points, kept in the second half and compacted alike (p15 doubling), then moved to follow the
/// ordinary points; both counts are then the entries kept.
ChannelCounts ReadChannelData(plat::BinaryReader& in, int technique, bool hold, const ChannelArrays& to,
                              float& p14, float& p15);

/// The multi-electrode record's words after its technique: 30 option words, 10 reserved, 18
/// integer words, 10 reserved, 99 float words, 10 reserved, each into the setup field of its
/// meaning.
void ReadMultiElectrodeWords(plat::BinaryReader& in, CParamBlock& block);

/// Electrodes 1..8 of a block that the data section carries (entry k for electrode k + 1).
void EnabledElectrodes(const CParamBlock& block, bool enabled[8]);

/// How a technique's multi-electrode points are laid out.
enum class ElectrodeSection {
    General,      ///< x, then one value per electrode
    ThreeParts,   ///< x, then three values per electrode, kept in thirds
    TimeAveraged, ///< t, then one value per electrode, averaged in blocks that double
    TwoValues,    ///< t, then two values per electrode, kept in halves and averaged
};

ElectrodeSection SectionOf(int technique);

/// Reads the data section of a multi-electrode record: x into x, electrode k + 1 into
/// electrode[k] where enabled (arrays of n entries). mode 0 simultaneous, 1 one electrode after
/// another; any other mode reads nothing. count is the record's point count; returns the points
/// read (0 .. n, for three parts 0 .. n / 3), three-part data packed back to back.
int ReadMultiElectrodeData(plat::BinaryReader& in, ElectrodeSection section, int mode, int count, float* x,
                           float* const electrode[8], int n);

/// The 12 segment point counts of a sweep-step record as running sums. False when a sum leaves
/// 0 .. INT_MAX (no measured run); the ends from that segment on are 0.
bool ReadSegmentEnds(plat::BinaryReader& in, int ends[12]);

} // namespace retrieve
