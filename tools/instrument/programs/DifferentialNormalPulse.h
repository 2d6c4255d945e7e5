// The periods of start command 72 (differential normal pulse voltammetry): every period a rest at
// the base, a first pulse and a second pulse that lies the amplitude beyond it, all moved on by
// the step code each period; the end of each pulse is read. The frame's four timers are the
// rest, the two pulses before their sampling windows and the window itself.
#pragma once

#include "programs/LevelTrain.h"

#include <cstdint>
#include <vector>

namespace ecinst {

/// What frame 72 says, in the instrument's terms.
struct DifferentialNormalPulseSettings
{
    std::uint16_t baseWord = 32768;  ///< the base at the start
    std::uint16_t firstWord = 32768; ///< the first pulse at the start
    std::uint16_t pulseWord = 32768; ///< the second pulse at the start
    std::int64_t stepCode = 0;       ///< 16.16 DAC steps a period
    int mode = 3;                    ///< 3, 4, 5: 24-, 32- or 40-bit sums
    std::uint32_t samples = 1;
    double seconds[4] = {};          ///< rest, first pulse and second pulse before the window, window
    std::uint32_t points = 0;        ///< periods; the frame does not carry them
    int range = 0;
};

/// Reads frame 72's 37 words. False for another length or a read mode it does not know.
bool DecodeDifferentialNormalPulseFrame(const std::vector<std::uint16_t>& words, DifferentialNormalPulseSettings& out);

class DifferentialNormalPulse : public LevelTrain
{
public:
    /// False when the settings make no readings.
    bool Load(const DifferentialNormalPulseSettings& settings);
    const char* Name() const override { return "differential normal pulse"; }
    const DifferentialNormalPulseSettings& Settings() const { return m_set; }

protected:
    std::uint16_t Level(std::int64_t cycle, int stretch) const override;

private:
    DifferentialNormalPulseSettings m_set;
};

} // namespace ecinst
