// The pulses' words, levels and readings.
#include "programs/Pulse.h"

#include "DacWords.h"

namespace ecinst {

namespace {

// Word positions in the 37 words of frame 19.
constexpr std::size_t kPulseWords = 37;
enum : std::size_t {
    kWordInit = 0,
    kWordReturnLow = 2,
    kWordReturnHigh = 3,
    kWordPulseLow = 4,
    kWordPulseHigh = 5,
    kWordRange = 6,
    kWordBaseTimer = 8, ///< counter, mode, multiplier low and high
    kWordPulseTimer = 12,
    kWordPoints = 16,
    kWordMode = 19,
    kWordNormal = 20,
    kWordSamplesLow = 21,
    kWordSamplesHigh = 22,
};

std::int64_t Code(std::uint16_t low, std::uint16_t high)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16));
}

double TimerAt(const std::vector<std::uint16_t>& w, std::size_t at)
{
    return StepTimerSeconds(w[at], w[at + 1], w[at + 2] | (static_cast<std::uint32_t>(w[at + 3]) << 16));
}

} // namespace

bool DecodePulseFrame(const std::vector<std::uint16_t>& w, PulseSettings& out)
{
    if (w.size() != kPulseWords)
        return false;
    out.mode = w[kWordMode];
    const bool known = (out.mode >= 3 && out.mode <= 5) || (out.mode >= 23 && out.mode <= 25);
    if (!known)
        return false;
    out.initWord = w[kWordInit];
    out.returnCode = Code(w[kWordReturnLow], w[kWordReturnHigh]);
    out.pulseCode = Code(w[kWordPulseLow], w[kWordPulseHigh]);
    out.normal = w[kWordNormal] == 1;
    out.points = w[kWordPoints];
    out.samples = w[kWordSamplesLow] | (static_cast<std::uint32_t>(w[kWordSamplesHigh]) << 16);
    out.baseSeconds = TimerAt(w, kWordBaseTimer);
    out.pulseSeconds = TimerAt(w, kWordPulseTimer);
    out.range = w[kWordRange];
    return true;
}

bool Pulse::Load(const PulseSettings& s)
{
    m_set = s;
    TrainReadout readout;
    readout.channels = s.mode >= 20 ? 2 : 1;
    readout.bytes = s.mode % 20;
    readout.samples = s.samples;
    readout.range = s.range;
    // Differential pulse reads the end of the base and of the pulse and sends the pulse's reading
    // first, so that the first less the second is the current the pulse adds; normal pulse reads
    // the pulse.
    const std::vector<int> reads = s.normal ? std::vector<int>{ 1 } : std::vector<int>{ 1, 0 };
    return SetShape({ s.baseSeconds, s.pulseSeconds }, reads, s.points, readout);
}

std::uint16_t Pulse::Level(std::int64_t cycle, int stretch) const
{
    const std::int64_t init = static_cast<std::int64_t>(m_set.initWord) << 16;
    if (m_set.normal)
        return WordOf(stretch == 0 ? init : init + (cycle + 1) * m_set.pulseCode);
    const std::int64_t base = init + cycle * (m_set.pulseCode + m_set.returnCode);
    return WordOf(stretch == 0 ? base : base + m_set.pulseCode);
}

} // namespace ecinst
