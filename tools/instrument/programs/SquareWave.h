// The square wave of start command 22: each cycle two half periods of the sampling timer on a
// staircase, the first at the frame's level and the second the first step code (the rising edge)
// beyond it; the falling edge back also takes the staircase a step on. Both half cycles end with a
// reading: one sample (mode 0), the mean of the samples (mode 1) or their sum (modes 3 to 5); modes
// 20, 21 and 23 to 25 read a second electrode like the first after each value. The
// second half cycle's reading goes out first: the rising edge leads in the scan direction, so the
// forward current comes before the reverse one.
#pragma once

#include "programs/LevelTrain.h"

#include <cstdint>
#include <vector>

namespace ecinst {

/// What frame 22 says, in the instrument's terms.
struct SquareWaveSettings
{
    std::uint16_t initWord = 32768; ///< the first half cycle of the first step
    std::int64_t risingCode = 0;    ///< 16.16 DAC steps
    std::int64_t fallingCode = 0;
    std::uint32_t points = 0;
    int mode = 0;
    std::uint32_t samples = 1;
    double halfSeconds = 0;
    int range = 0;
};

/// Reads the square wave's own words of frame 22's 37; range and half period come from the start
/// frame's shared words. False for another length or a read mode the square wave does not know.
bool DecodeSquareWaveFrame(const std::vector<std::uint16_t>& words, SquareWaveSettings& out);

class SquareWave : public LevelTrain
{
public:
    bool Load(const SquareWaveSettings& settings);
    const char* Name() const override { return "square-wave"; }
    const SquareWaveSettings& Settings() const { return m_set; }

protected:
    std::uint16_t Level(std::int64_t cycle, int stretch) const override;

private:
    SquareWaveSettings m_set;
};

} // namespace ecinst
