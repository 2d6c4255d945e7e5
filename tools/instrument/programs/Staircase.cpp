// The staircase's words, steps and readings.
#include "programs/Staircase.h"

#include <algorithm>

namespace ecinst {

namespace {

// Word positions in the 37 words of frame 20.
constexpr std::size_t kStaircaseWords = 37;
enum : std::size_t {
    kWordInit = 0,
    kWordUpLow = 3,
    kWordUpHigh = 4,
    kWordDownLow = 5,
    kWordDownHigh = 6,
    kWordPerSegmentLow = 15,
    kWordPerSegmentHigh = 16,
    kWordStepsPerPoint = 17,
    kWordTotal = 18,
    kWordMode = 19,
    kWordSamplesLow = 21,
    kWordSamplesHigh = 22,
    kWordPolarity = 25,
};

std::int64_t Code(std::uint16_t low, std::uint16_t high)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16));
}

} // namespace

bool DecodeStaircaseFrame(const std::vector<std::uint16_t>& w, StaircaseSettings& out)
{
    if (w.size() != kStaircaseWords)
        return false;
    out.mode = w[kWordMode];
    const int kind = out.mode >= 20 ? out.mode - 20 : out.mode;
    const bool known = out.mode >= 0 && out.mode < 26 && (kind == 1 || (kind >= 3 && kind <= 5));
    if (!known)
        return false;
    out.initWord = w[kWordInit];
    out.upCode = Code(w[kWordUpLow], w[kWordUpHigh]);
    out.downCode = Code(w[kWordDownLow], w[kWordDownHigh]);
    out.upward = w[kWordPolarity] != 0;
    out.perSegment = w[kWordPerSegmentLow] | (static_cast<std::uint32_t>(w[kWordPerSegmentHigh]) << 16);
    out.stepsPerPoint = std::max<std::uint32_t>(1, w[kWordStepsPerPoint]);
    out.total = w[kWordTotal];
    out.samples = w[kWordSamplesLow];
    // Sums carry their count in both words; the average a power of two in the first.
    if (kind >= 3)
        out.samples |= static_cast<std::uint32_t>(w[kWordSamplesHigh]) << 16;
    return true;
}

bool Staircase::Load(const StaircaseSettings& s)
{
    m_set = s;
    if (s.perSegment == 0)
        return false;
    TrainReadout readout;
    readout.channels = s.mode >= 20 ? 2 : 1;
    readout.bytes = s.mode % 20 == 1 ? 2 : s.mode % 20;
    readout.samples = s.samples;
    readout.range = s.range;
    // A cycle is a reported point: its w steps, the first of them read.
    return SetShape(std::vector<double>(s.stepsPerPoint, s.stepSeconds), { 0 }, s.total, readout);
}

std::uint16_t Staircase::Level(std::int64_t cycle, int stretch) const
{
    // Steps from the start, folded between the start and the far end of a segment.
    const std::int64_t span = static_cast<std::int64_t>(m_set.perSegment) * m_set.stepsPerPoint;
    const std::int64_t step = cycle * m_set.stepsPerPoint + stretch;
    std::int64_t along = step % (2 * span);
    if (along > span)
        along = 2 * span - along;
    const std::int64_t code = m_set.upward ? m_set.upCode : m_set.downCode;
    return WordOf((static_cast<std::int64_t>(m_set.initWord) << 16) + along * code);
}

} // namespace ecinst
