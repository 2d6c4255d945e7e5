// What the host's start commands set besides starting a technique: the fine and offset DAC
// words, the current range and the sampling timer that their frames carry. Read from the word
// positions of the frames as the host writes them.
#pragma once

#include <cstdint>
#include <vector>

namespace ecinst {

struct StartSettings
{
    std::uint16_t fineWord = 32768;
    std::uint16_t offsetWord = 32768;
    std::uint16_t offsetFraction = 0; ///< 16.16 fraction of the offset word (0 where not sent)
    int currentRange = 0;
    bool hasTimer = false;
    std::uint16_t timerCounter = 0;
    std::uint16_t timerMode = 0;
    std::uint32_t timerMultiplier = 0;
};

/// Decodes a start frame: the 37 words shared by the start commands (13, 15-18, 20-22, 24,
/// 26-30, 51, 55, 56, 61, 68), the same 37 words at the end of the 152-word step and segment
/// frames (81, 82, 85, 88), and the pulse frame 19 (potentials and range, no timer). False for
/// any other code or a frame of another length.
bool DecodeStartFrame(int code, const std::vector<std::uint16_t>& words, StartSettings& out);

} // namespace ecinst
