// The differential normal pulses' words, levels and readings.
#include "programs/DifferentialNormalPulse.h"

#include "DacWords.h"

namespace ecinst {

namespace {

// Word positions in the 37 words of frame 72.
constexpr std::size_t kWords = 37;
enum : std::size_t {
    kWordBase = 0,
    kWordFirst = 1,
    kWordPulse = 2,
    kWordStepLow = 3,
    kWordStepHigh = 4,
    kWordMode = 5,
    kWordTimers = 8, ///< four groups of counter, mode, multiplier low and high
    kWordSamplesLow = 24,
    kWordSamplesHigh = 25,
};

// Periods a run makes at most when the host never stops it: the host counts its points and ends
// the run with ESC.
constexpr std::uint32_t kMaxPeriods = 1000000;

} // namespace

bool DecodeDifferentialNormalPulseFrame(const std::vector<std::uint16_t>& w, DifferentialNormalPulseSettings& out)
{
    if (w.size() != kWords)
        return false;
    out.mode = w[kWordMode];
    if (out.mode < 3 || out.mode > 5)
        return false;
    out.baseWord = w[kWordBase];
    out.firstWord = w[kWordFirst];
    out.pulseWord = w[kWordPulse];
    out.stepCode = static_cast<std::int32_t>(static_cast<std::uint32_t>(w[kWordStepLow])
                                             | (static_cast<std::uint32_t>(w[kWordStepHigh]) << 16));
    out.samples = w[kWordSamplesLow] | (static_cast<std::uint32_t>(w[kWordSamplesHigh]) << 16);
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t at = kWordTimers + 4 * k;
        out.seconds[k] = StepTimerSeconds(w[at], w[at + 1], w[at + 2] | (static_cast<std::uint32_t>(w[at + 3]) << 16));
    }
    out.points = kMaxPeriods;
    return true;
}

bool DifferentialNormalPulse::Load(const DifferentialNormalPulseSettings& s)
{
    m_set = s;
    TrainReadout readout;
    readout.bytes = s.mode;
    readout.samples = s.samples;
    readout.range = s.range;
    // The rest, the first pulse (its lead and the window), the second pulse; both pulses read.
    const double first = s.seconds[1] + s.seconds[3];
    const double second = s.seconds[2] + s.seconds[3];
    return SetShape({ s.seconds[0], first, second }, { 1, 2 }, s.points, readout);
}

std::uint16_t DifferentialNormalPulse::Level(std::int64_t cycle, int stretch) const
{
    // The base stays one step behind the pulses, which start a step beyond Init E.
    const std::int64_t step = stretch == 0 ? cycle * m_set.stepCode : (cycle + 1) * m_set.stepCode;
    const std::uint16_t start = stretch == 0 ? m_set.baseWord : stretch == 1 ? m_set.firstWord : m_set.pulseWord;
    return WordOf((static_cast<std::int64_t>(start) << 16) + step);
}

} // namespace ecinst
