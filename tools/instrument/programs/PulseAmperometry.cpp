// The pulse amperometries' words, levels and readings.
#include "programs/PulseAmperometry.h"

#include "DacWords.h"

namespace ecinst {

namespace {

constexpr std::size_t kFrameWords = 56;
enum : std::size_t {
    kWordSteps = 0,      ///< fine DAC words of steps 0..5
    kWordStepCodeLow = 3,
    kWordStepCodeHigh = 4,
    kWordModeWord = 7,
    kWordTimers = 9,     ///< counter, mode, multiplier low and high of steps 0..5
    kWordFlags = 33,     ///< slots 248..259
};

// The programme runs until the host's ESC.
constexpr std::int64_t kEndlessCycles = 1000000000;

std::uint32_t Pair(const std::vector<std::uint16_t>& w, std::size_t at)
{
    return w[at] | (static_cast<std::uint32_t>(w[at + 1]) << 16);
}

// Word of slot 248 + n.
std::uint16_t Flag(const std::vector<std::uint16_t>& w, int n)
{
    return w[kWordFlags + static_cast<std::size_t>(n)];
}

double TimerSeconds(const std::vector<std::uint16_t>& w, int step)
{
    const std::size_t at = kWordTimers + 4 * static_cast<std::size_t>(step);
    return StepTimerSeconds(w[at], w[at + 1], Pair(w, at + 2));
}

} // namespace

bool DecodePulseAmpFrame(int code, const std::vector<std::uint16_t>& w, PulseAmpSettings& out)
{
    if (w.size() != kFrameWords || code < 69 || code > 71)
        return false;
    out = PulseAmpSettings{};
    out.code = code;
    out.modeWord = w[kWordModeWord];
    // Each step: whether it is held (a cleaning step may be left out), whether it is read, and
    // the samples of its reading (slots 250.. as pairs).
    struct Step
    {
        bool held;
        bool sampled; // lasts three times its timer
        int countPair; // slot offset from 248 of its sample count, -1 when not read
    };
    std::vector<Step> steps;
    if (code == 69) {
        steps = { { Flag(w, 0) == 1, false, -1 }, { true, true, 2 }, { true, true, 4 } };
    } else if (code == 70) {
        steps = { { Flag(w, 0) == 1, false, -1 }, { true, true, 2 }, { true, true, 4 },
                  { Flag(w, 6) == 1, false, -1 }, { true, true, 8 }, { true, true, 10 } };
    } else {
        steps = { { Flag(w, 0) == 1, false, -1 }, { Flag(w, 2) == 1, false, -1 }, { true, true, 4 } };
        out.stepCode = static_cast<std::int32_t>(Pair(w, kWordStepCodeLow));
    }
    out.channels = code != 70 && out.modeWord != 0 ? 2 : 1;
    for (int k = 0; k < static_cast<int>(steps.size()); ++k) {
        const Step& s = steps[static_cast<std::size_t>(k)];
        if (!s.held)
            continue;
        const double t = TimerSeconds(w, k) * (s.sampled ? 3 : 1);
        if (s.countPair >= 0) {
            out.reads.push_back(static_cast<int>(out.words.size()));
            out.samples.push_back(Pair(w, kWordFlags + static_cast<std::size_t>(s.countPair)));
        }
        out.words.push_back(w[kWordSteps + static_cast<std::size_t>(k)]);
        out.seconds.push_back(t);
        out.steps.push_back(k);
    }
    return !out.reads.empty();
}

bool PulseAmperometry::Load(const PulseAmpSettings& s)
{
    m_set = s;
    TrainReadout readout;
    readout.channels = s.channels;
    readout.bytes = 5;
    readout.range = s.range;
    readout.samplesPerRead = s.samples;
    readout.secondInverted = true;
    return SetShape(s.seconds, s.reads, kEndlessCycles, readout);
}

std::uint16_t PulseAmperometry::Level(std::int64_t cycle, int stretch) const
{
    const std::size_t at = static_cast<std::size_t>(stretch);
    const std::int64_t word = static_cast<std::int64_t>(m_set.words[at]) << 16;
    // Triple pulse: the third step moves on before each cycle's reading.
    if (m_set.code == 71 && m_set.steps[at] == 2)
        return WordOf(word + (cycle + 1) * m_set.stepCode);
    return WordOf(word);
}

} // namespace ecinst
