// The programme of start command 85 (integrated pulsed amperometric detection): every cycle a hold
// at the first segment's potential, a ramp forward and one back, a hold, an oxidation and a
// reduction step. Samples taken every 1.5259e-5 s over the last 655 of the first hold, along both
// ramps and over the first 655 of the second hold make the cycle's integration window; at its end
// the instrument sends the highest and the lowest sample (16-bit words) and their sum (32 bits,
// wrapping as the instrument's register does).
#pragma once

#include "programs/Program.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace ecinst {

/// What frame 85 says, in the instrument's terms.
struct IpadSettings
{
    std::uint16_t words[6] = { 32768, 32768, 32768, 32768, 32768, 32768 }; ///< fine DAC words
    double seconds[6] = {};     ///< timers of segments 0, 3, 4 and 5 (1 and 2 are ramps)
    std::int64_t forwardCode = 0; ///< fine DAC steps per sample, 16.16
    std::int64_t reverseCode = 0;
    std::uint32_t counts[4] = {}; ///< samples: first hold's window, forward, reverse, second hold's window
    std::uint32_t cycles = 0;
    int range = 0;
};

/// Reads the 152 words of frame 85. False for another length or a frame that makes no cycle.
bool DecodeIpadFrame(const std::vector<std::uint16_t>& words, IpadSettings& out);

class Ipad : public Program
{
public:
    /// False when the settings make no cycle.
    bool Load(const IpadSettings& settings);

    const char* Name() const override { return "ipad"; }
    std::uint16_t FineWord(double t) const override;
    double NextChange(double t) const override;
    bool Finished(double t) const override;
    void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out) override;
    double NextPoint(double t) const override;
    void Reached(double t, InstrumentState& state) override;

    double CycleSeconds() const { return m_cycle; }
    /// Samples of the integration window.
    std::uint64_t WindowSamples() const { return m_windowSamples; }

private:
    // A stretch of a cycle at one fine DAC word; `samples` of them count into the window.
    struct Stretch
    {
        double end;
        std::uint16_t word;
        std::uint32_t samples;
    };
    struct Reading
    {
        std::uint16_t high;
        std::uint16_t low;
        std::uint32_t sum;
    };

    void Locate(double t, std::int64_t& cycle, std::size_t& stretch) const;
    double StretchEnd(std::int64_t cycle, std::size_t stretch) const;

    IpadSettings m_set;
    std::vector<Stretch> m_stretches;
    std::size_t m_windowEnd = 0; // the stretch that closes the window
    double m_cycle = 0;
    std::uint64_t m_windowSamples = 0;
    // The next stretch end to take, as cycle and stretch; the window's running values.
    std::int64_t m_nextCycle = 0;
    std::size_t m_nextStretch = 0;
    std::uint16_t m_high = 0;
    std::uint16_t m_low = 65535;
    std::uint64_t m_sum = 0;
    std::deque<Reading> m_readings;
    std::int64_t m_sent = 0;
};

} // namespace ecinst
