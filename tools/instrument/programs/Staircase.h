// The staircase of start command 20: the fine DAC steps by the increment once a timer tick, from
// the start up through the frame's points of a segment and back, segment after segment, and the
// end of every w-th step is read (w steps a reported point). Mode 1 sends the mean of the
// samples as a word, modes 3 to 5 their sum; modes 21 and 23 to 25 read two channels.
#pragma once

#include "programs/LevelTrain.h"

#include <cstdint>
#include <vector>

namespace ecinst {

/// What frame 20 says, in the instrument's terms.
struct StaircaseSettings
{
    std::uint16_t initWord = 32768;
    std::int64_t upCode = 0;   ///< +Incr E in 16.16 DAC steps
    std::int64_t downCode = 0; ///< -Incr E
    bool upward = true;        ///< the first segment goes up
    std::uint32_t perSegment = 0;
    std::uint32_t stepsPerPoint = 1;
    std::uint32_t total = 0; ///< reported points of all segments
    int mode = 3;
    std::uint32_t samples = 1;
    double stepSeconds = 0;
    int range = 0;
};

/// Reads the staircase's own words of frame 20's 37; range and step time come from the start
/// frame's shared words. False for another length or a read mode the staircase does not know.
bool DecodeStaircaseFrame(const std::vector<std::uint16_t>& words, StaircaseSettings& out);

class Staircase : public LevelTrain
{
public:
    bool Load(const StaircaseSettings& settings);
    const char* Name() const override { return "staircase"; }
    const StaircaseSettings& Settings() const { return m_set; }

protected:
    std::uint16_t Level(std::int64_t cycle, int stretch) const override;

private:
    StaircaseSettings m_set;
};

} // namespace ecinst
