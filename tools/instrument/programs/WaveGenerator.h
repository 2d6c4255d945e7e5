// The square-wave generator of command 73: the fine DAC switches between two level words every
// half period of the timer, for the frame's number of cycles (or until 27); nothing is read.
#pragma once

#include "programs/Program.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace ecinst {

struct WaveGeneratorSettings
{
    std::uint16_t firstWord = 32768;
    std::uint16_t secondWord = 32768;
    double cycles = 0;
    double halfPeriod = 0; ///< s
};

/// Reads frame 73's nine words; false for another length or a timer of no time.
bool DecodeWaveGeneratorFrame(const std::vector<std::uint16_t>& words, WaveGeneratorSettings& out);

class WaveGenerator : public Program
{
public:
    explicit WaveGenerator(const WaveGeneratorSettings& settings)
        : m_set(settings)
    {
    }

    const char* Name() const override { return "square-wave generator"; }
    std::uint16_t FineWord(double t) const override
    {
        return std::fmod(std::floor(t / m_set.halfPeriod), 2.0) == 0 ? m_set.firstWord : m_set.secondWord;
    }
    double NextChange(double t) const override { return (std::floor(t / m_set.halfPeriod) + 1) * m_set.halfPeriod; }
    bool Finished(double t) const override { return t >= 2 * m_set.halfPeriod * m_set.cycles; }

private:
    WaveGeneratorSettings m_set;
};

} // namespace ecinst
