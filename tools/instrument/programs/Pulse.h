// The pulses of start command 19 (differential and normal pulse voltammetry): every period a base
// and a pulse on the fine DAC, their lengths from the frame's two timers. Differential pulse: the
// pulse edge adds the first step code and the return edge the second, which also moves the base
// on; both stretches end with a reading, and the pulse's goes out before the base's. Normal pulse:
// the base stays at the start and the pulse grows by the step code every period; only the pulse
// is read.
#pragma once

#include "programs/LevelTrain.h"

#include <cstdint>
#include <vector>

namespace ecinst {

/// What frame 19 says, in the instrument's terms.
struct PulseSettings
{
    std::uint16_t initWord = 32768; ///< the first base (differential) or the base (normal)
    std::int64_t pulseCode = 0;     ///< the pulse edge in 16.16 DAC steps
    std::int64_t returnCode = 0;    ///< the return edge
    bool normal = false;
    int mode = 3;                   ///< 3, 4, 5: one channel; 23, 24, 25: two
    std::uint32_t points = 0;
    std::uint32_t samples = 1;      ///< conversions a sum holds
    double baseSeconds = 0;
    double pulseSeconds = 0;
    int range = 0;
};

/// Reads frame 19's 37 words. False for another length or a read mode the pulses do not know.
bool DecodePulseFrame(const std::vector<std::uint16_t>& words, PulseSettings& out);

class Pulse : public LevelTrain
{
public:
    /// False when the settings make no readings.
    bool Load(const PulseSettings& settings);
    const char* Name() const override { return "pulse"; }
    const PulseSettings& Settings() const { return m_set; }

protected:
    std::uint16_t Level(std::int64_t cycle, int stretch) const override;

private:
    PulseSettings m_set;
};

} // namespace ecinst
