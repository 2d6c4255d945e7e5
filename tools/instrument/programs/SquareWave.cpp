// The square wave's words, levels and readings.
#include "programs/SquareWave.h"

namespace ecinst {

namespace {

// Word positions in the 37 words of frame 22.
constexpr std::size_t kSquareWaveWords = 37;
enum : std::size_t {
    kWordInit = 0,
    kWordFallingLow = 3,
    kWordFallingHigh = 4,
    kWordRisingLow = 5,
    kWordRisingHigh = 6,
    kWordPointsLow = 15,
    kWordPointsHigh = 16,
    kWordMode = 19,
    kWordSamplesLow = 21,
    kWordSamplesHigh = 22,
};

std::int64_t Code(std::uint16_t low, std::uint16_t high)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16));
}

} // namespace

bool DecodeSquareWaveFrame(const std::vector<std::uint16_t>& w, SquareWaveSettings& out)
{
    if (w.size() != kSquareWaveWords)
        return false;
    out.mode = w[kWordMode];
    // 20 and above: the same with a second electrode read after each value.
    const int kind = out.mode >= 20 ? out.mode - 20 : out.mode;
    if (out.mode > 25 || kind == 2 || kind > 5)
        return false;
    out.initWord = w[kWordInit];
    out.fallingCode = Code(w[kWordFallingLow], w[kWordFallingHigh]);
    out.risingCode = Code(w[kWordRisingLow], w[kWordRisingHigh]);
    out.points = w[kWordPointsLow] | (static_cast<std::uint32_t>(w[kWordPointsHigh]) << 16);
    // One sample in mode 0; a power of two averaged in mode 1; sums count in both words.
    out.samples = kind == 0 ? 1 : w[kWordSamplesLow];
    if (kind >= 3)
        out.samples |= static_cast<std::uint32_t>(w[kWordSamplesHigh]) << 16;
    return true;
}

bool SquareWave::Load(const SquareWaveSettings& s)
{
    m_set = s;
    TrainReadout readout;
    readout.channels = s.mode >= 20 ? 2 : 1;
    readout.bytes = s.mode % 20 >= 3 ? s.mode % 20 : 2;
    readout.samples = s.samples;
    readout.range = s.range;
    // The forward half cycle's reading, then the reverse one's; with two channels each reading
    // is channel 1's value, then channel 2's.
    return SetShape({ s.halfSeconds, s.halfSeconds }, { 1, 0 }, s.points, readout);
}

std::uint16_t SquareWave::Level(std::int64_t cycle, int stretch) const
{
    const std::int64_t level =
        (static_cast<std::int64_t>(m_set.initWord) << 16) + cycle * (m_set.risingCode + m_set.fallingCode);
    return WordOf(stretch == 0 ? level : level + m_set.risingCode);
}

} // namespace ecinst
