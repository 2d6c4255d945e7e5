// The electrochemical noise run of start command 30: the instrument leaves the cell as it is and
// sends, once per tick of the sampling timer, 40-bit sums of the current converter (measurement
// mode 0), of the potential against electrode 2's DAC through the gain of command 8 (mode 1), or
// of both, the potential then on the second channel through the gain of command 123 (mode 2),
// until the host's ESC.
#pragma once

#include "programs/Program.h"

#include <cstdint>
#include <vector>

namespace ecinst {

/// What frame 30 says, in the instrument's terms.
struct NoiseSettings
{
    int quantity = 0;          ///< 0 current, 1 potential, 2 both
    std::uint32_t samples = 1; ///< samples summed into each value
    double interval = 0;       ///< one reading per tick (s)
    std::uint16_t fineWord = 32768;
};

/// Reads frame 30's 37 words: read mode 5 (40-bit sums) and a measurement mode of 0..2; false
/// otherwise.
bool DecodeNoiseFrame(const std::vector<std::uint16_t>& words, NoiseSettings& out);

class Noise : public Program
{
public:
    /// False when the settings make no readings (no timer).
    bool Load(const NoiseSettings& settings);

    const char* Name() const override { return "noise"; }
    std::uint16_t FineWord(double) const override { return m_set.fineWord; }
    double NextChange(double) const override;
    bool Finished(double) const override { return false; }
    void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out) override;
    double NextPoint(double t) const override;

private:
    NoiseSettings m_set;
    std::int64_t m_sent = 0;
};

} // namespace ecinst
