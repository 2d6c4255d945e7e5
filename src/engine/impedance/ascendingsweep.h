// The arithmetic of the ascending impedance sweep (from the Low up to the High Frequency): which
// decades run and the grid points each measures, its six sine tables, the played tables of the
// 1-10 kHz and 10-100 kHz decades, the words of its correlation points and its corrections.
// Pure functions; the run engine walks the decades and stores the results into its slots.
#pragma once

#include <cstdint>

namespace engine::imp {

/// Whether decade k (0 above 1 MHz .. 11) runs for the window and its points per decade p.
bool AscendingDecadeRuns(int k, float high, float low, int p);
/// Decade k's base (its lowest grid point).
float AscendingDecadeBase(int k);
/// Grid point i of decade k with p points per decade: base x 10^(i/p), the power in double
/// precision kept as a float.
float AscendingGridFrequency(int k, int i, int p);
/// The points the decade may take: p, and one more while High Frequency lies below the decade's
/// extra-point limit.
int AscendingPointCount(int k, int p, float high);
/// The last index of the decade: of indices 0 .. count - 1 the one nearest min(top, High
/// Frequency), the lower winning a tie.
int AscendingLastIndex(int k, int p, int count, float high);
/// Whether the decade compensates the d.c. level under the Bias DC Current choice 0..4.
bool AscendingCompensates(int k, int bias);

/// The amplitude code of the six tables for the peak (V): trunc(peak x 15000 + 0.1).
std::int32_t AscendingAmplitudeCode(float peak);

/// The six tables: points of one period and the address in the instrument's table memory.
struct TableSlot
{
    int length = 0;
    int address = 0;
};
inline constexpr int kAscendingTableCount = 6;
extern const TableSlot kAscendingTables[kAscendingTableCount];

/// A table the instrument plays through a record of decade 3 or 2: n points at `clock` Hz per
/// point, so that the frequency is clock / n.
struct PlayedTable
{
    float frequency = 0;
    int points = 0;
    int address = 0;
    int word298 = 0;
    int word291 = 0;
    int word293 = -1; ///< -1: left as it is
    int word267 = 0;  ///< after the table is sent: 65536 - n m trunc(65535 / (n m))
};
/// The played table nearest the planned frequency f (decade 3 or 2).
PlayedTable NearestPlayedTable(int decade, float f);
/// The table of `points` points of decade 3 or 2 with the clock and the words of the band of f.
PlayedTable PlayedTableAt(int decade, float f, int points);

/// Decade 1's amplitude raised by its band correction at f; the Amplitude itself outside the
/// bands.
float BandCorrectedAmplitude(float f, float amplitude);
/// The degrees decade 3 subtracts from its phase at f for the Amplitude (V rms).
float Decade3PhaseCorrection(float amplitude, float f);

/// The table, conversion unit, timer word, wait and filter codes of a correlation point of
/// decade k (4..11) at grid index i of its `count` points, frequency f.
struct AscendingCorrelation
{
    int samples = 0; ///< N, the table's points
    int address = 0; ///< slot 298
    float unit = 0;  ///< seconds per conversion
    int word236 = 0;
    int waitMs = 0;
    int filter1 = 0;
    int filter2 = 0;
    bool periodsByFrequency = false; ///< trunc(f + 0.5) periods without the mains fit
};
AscendingCorrelation AscendingCorrelationPoint(int k, int i, int count, float f);

} // namespace engine::imp
