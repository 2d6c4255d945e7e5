// The programmes of start commands 69, 70 and 71 (differential, double differential and triple
// pulse amperometry): the fine DAC stepped through three or six held potentials every cycle
// until the host's ESC. Differential pulse reads both pulses of each three-step group; triple
// pulse reads its third step, which moves on by the frame's step code every cycle when it has
// one. A sampled pulse lasts three times its timer, and its reading is the sum of the frame's
// sample count, a 40-bit sum per channel (two channels when the mode word asks for electrode 2:
// electrode 2 follows electrode 1, read through the second converter with its opposite sign).
#pragma once

#include "programs/LevelTrain.h"

#include <cstdint>
#include <vector>

namespace ecinst {

/// What frames 69, 70 and 71 say, in the instrument's terms.
struct PulseAmpSettings
{
    int code = 69;
    std::vector<std::uint16_t> words;   ///< fine DAC word of each step that is held
    std::vector<double> seconds;        ///< its length
    std::vector<int> steps;             ///< the programme's step number of each held step
    std::vector<int> reads;             ///< positions in `words` that end with a reading
    std::vector<std::uint64_t> samples; ///< the samples of each of those readings
    int channels = 1;
    int modeWord = 0;
    std::int64_t stepCode = 0; ///< triple pulse: the third step's move per cycle, 16.16 DAC steps
    int range = 0;
};

/// Reads the 56 words of frame 69, 70 or 71. False for another length, or a frame that makes no
/// readings.
bool DecodePulseAmpFrame(int code, const std::vector<std::uint16_t>& words, PulseAmpSettings& out);

class PulseAmperometry : public LevelTrain
{
public:
    /// False when the settings make no readings.
    bool Load(const PulseAmpSettings& settings);
    const char* Name() const override { return "pulse-amperometry"; }
    const PulseAmpSettings& Settings() const { return m_set; }

protected:
    std::uint16_t Level(std::int64_t cycle, int stretch) const override;

private:
    PulseAmpSettings m_set;
};

} // namespace ecinst
