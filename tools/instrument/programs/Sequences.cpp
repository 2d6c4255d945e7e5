// The sequence programmes' schedule, readings and replies.
#include "programs/Sequences.h"

#include "DacWords.h"
#include "InstrumentState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ecinst {

namespace {

constexpr std::size_t kFrameWords = 152;
constexpr int kSequences = 12;
// Word positions of the sequence tables, then of the shared block behind its count word.
constexpr std::size_t kTimers = 0; // four words per sequence
constexpr std::size_t kModes = 48;
constexpr std::size_t kAverages = 60;
constexpr std::size_t kCounts = 72;
constexpr std::size_t kCodes = 84;
constexpr std::size_t kEnabled = 96;
constexpr std::size_t kDirections = 108;
constexpr std::size_t kShared = 115;
// Positions within the shared block.
constexpr std::size_t kTimerCounter = 9;
constexpr std::size_t kMillivoltsPerPoint = 17;
constexpr std::size_t kMode = 19;
constexpr std::size_t kStepsPerMillivolt = 20;
constexpr std::size_t kSamplesLow = 21;
constexpr std::size_t kSamplesHigh = 22;
constexpr std::size_t kCycles = 28;
// Readings no programme holds more of: a frame asking for more runs nothing.
constexpr std::int64_t kMostStages = 1000000;
// From this interval on the cell is brought up to each reading; shorter ones at the step's end.
constexpr double kGridFrom = 1e-4;
// Cell time a reading averages at most (s).
constexpr double kReadingWindow = 1e-3;
constexpr double kSlack = 1e-9;

double TimerSeconds(const std::vector<std::uint16_t>& w, std::size_t at)
{
    return StepTimerSeconds(w[at], w[at + 1], w[at + 2] | (static_cast<std::uint32_t>(w[at + 3]) << 16));
}

// Bytes and kind of a reading by read mode; false for a mode the programme does not read.
bool Encoding(int mode, bool kept, Sequences::Stage& p)
{
    p.kept = kept;
    switch (mode) {
    case 1:
    case 2:
        p.bytes = 2;
        p.sums = false;
        return true;
    case 3:
    case 4:
    case 5:
        p.bytes = mode;
        p.sums = true;
        return true;
    case 14:
        p.bytes = 4;
        p.sums = true;
        p.channels = 2;
        return true;
    default:
        return false;
    }
}

} // namespace

bool Sequences::LoadSweepStep(const std::vector<std::uint16_t>& w, int range)
{
    m_stages.clear();
    if (w.size() != kFrameWords)
        return false;
    const std::int64_t perMillivolt = w[kShared + kStepsPerMillivolt] == 5 ? 5 : 10;
    const std::int64_t mvPerPoint = std::max<std::uint16_t>(1, w[kShared + kMillivoltsPerPoint]);
    double start = 0;
    for (int k = 0; k < kSequences; ++k) {
        const int mode = w[kModes + k];
        const std::int64_t count = w[kCounts + k];
        const double tick = TimerSeconds(w, kTimers + 4 * k);
        Stage p;
        if (!w[kEnabled + k] || count == 0 || !(tick > 0) || !Encoding(mode, mode == 1, p))
            continue;
        p.start = start;
        p.tick = tick;
        p.word = w[kCodes + k];
        const std::uint64_t average = std::max<std::uint16_t>(1, w[kAverages + k]);
        if (k % 2 == 0) {
            // A sweep over `count` millivolts: a reading each millivolt, or each point when kept.
            p.sweep = true;
            p.direction = w[kDirections + k / 2] ? 1 : -1;
            p.steps = count * perMillivolt;
            const std::int64_t per = p.kept ? mvPerPoint : 1;
            p.units = count / per;
            p.unit = static_cast<double>(per * perMillivolt) * tick;
            // Sums carry the samples of a millivolt: per DAC step, or a tenth of them per step
            // with the auxiliary voltage.
            p.samples = p.channels == 2 ? average * 10 : p.sums ? average * perMillivolt : average;
        } else {
            p.units = count;
            p.unit = tick;
            p.samples = average;
        }
        m_stages.push_back(p);
        start = p.End();
    }
    return Finish(range);
}

bool Sequences::LoadMultiStep(const std::vector<std::uint16_t>& w, int range)
{
    m_stages.clear();
    if (w.size() != kFrameWords)
        return false;
    const double tick = TimerSeconds(w, kShared + kTimerCounter);
    const std::int64_t cycles = w[kShared + kCycles];
    Stage proto;
    if (!(tick > 0) || !Encoding(w[kShared + kMode], false, proto))
        return false;
    proto.samples = std::max<std::uint64_t>(1,
                                            proto.sums ? w[kShared + kSamplesLow]
                                                    | (static_cast<std::uint64_t>(w[kShared + kSamplesHigh]) << 16)
                                                       : w[kShared + kSamplesLow]);
    proto.tick = proto.unit = tick;
    double start = 0;
    for (std::int64_t c = 0; c < cycles; ++c) {
        for (int s = 0; s < kSequences; ++s) {
            if (!w[kEnabled + s] || w[kCounts + s] == 0)
                continue;
            if (static_cast<std::int64_t>(m_stages.size()) >= kMostStages)
                return false;
            Stage p = proto;
            p.start = start;
            p.units = w[kCounts + s];
            p.word = w[kCodes + s];
            m_stages.push_back(p);
            start = p.End();
        }
    }
    return Finish(range);
}

bool Sequences::Finish(int range)
{
    m_range = range;
    m_end = m_stages.empty() ? 0 : m_stages.back().End();
    m_stage = 0;
    m_unit = 0;
    m_pending.clear();
    m_kept.clear();
    m_transferred = false;
    m_hostPurged = false;
    return !m_stages.empty();
}

std::int64_t Sequences::KeptReadings() const
{
    std::int64_t n = 0;
    for (const Stage& p : m_stages)
        n += p.kept ? p.units : 0;
    return n;
}

std::size_t Sequences::StageAt(double t) const
{
    const auto after =
        std::upper_bound(m_stages.begin(), m_stages.end(), t, [](double time, const Stage& p) { return time < p.start; });
    return after == m_stages.begin() ? 0 : static_cast<std::size_t>(after - m_stages.begin() - 1);
}

double Sequences::ReadingTime(const Stage& p, std::int64_t u) const
{
    // A kept sweep's first point is its start; every other reading ends its interval.
    return p.start + static_cast<double>(p.kept && p.sweep ? u : u + 1) * p.unit;
}

std::uint16_t Sequences::WordOf(const Stage& p, double t) const
{
    if (!p.sweep)
        return p.word;
    const double moved = std::floor(std::max(0.0, t - p.start) / p.tick + kSlack);
    const double steps = std::min(moved, static_cast<double>(p.steps));
    return static_cast<std::uint16_t>(std::clamp(p.word + p.direction * steps, 0.0, 65535.0));
}

std::uint16_t Sequences::FineWord(double t) const
{
    if (m_stopped)
        return m_stopWord;
    if (m_stages.empty())
        return 32768;
    return WordOf(m_stages[StageAt(t)], t);
}

double Sequences::NextChange(double t) const
{
    if (m_stages.empty() || t >= m_end)
        return std::numeric_limits<double>::infinity();
    const Stage& p = m_stages[StageAt(t)];
    // Sweeps change every millivolt as far as the cell is concerned; steps at each reading.
    double unit = p.sweep ? p.tick * 10 : p.unit;
    if (!p.sweep && unit < kGridFrom)
        return p.End();
    unit = std::max(unit, 1e-7);
    const double next = p.start + (std::floor((t - p.start) / unit + kSlack) + 1) * unit;
    return std::min(next, p.End());
}

void Sequences::Reached(double t, InstrumentState& state)
{
    while (m_stage < m_stages.size()) {
        const Stage& p = m_stages[m_stage];
        if (m_unit >= p.units) {
            ++m_stage;
            m_unit = 0;
            continue;
        }
        const double at = ReadingTime(p, m_unit);
        if (at > t + kSlack)
            break;
        const double amps = state.ProgramCurrent(WordOf(p, at), std::min(p.unit, kReadingWindow));
        const double volts[2] = { state.CurrentVolts(amps, state.StagedRange(m_range)), state.AuxInputVolts() };
        state.AppendReadings(volts, p.channels, p.samples, p.sums, p.bytes, p.kept ? m_kept : m_pending);
        ++m_unit;
    }
    // After the last sequence the kept readings follow, sequence by sequence.
    if (m_stage >= m_stages.size() && t >= TransferTime() && !m_transferred) {
        m_pending.insert(m_pending.end(), m_kept.begin(), m_kept.end());
        m_kept.clear();
        m_transferred = true;
    }
}

bool Sequences::Stop(double t)
{
    if (m_stopped)
        return !m_transferred;
    m_stopWord = FineWord(t);
    m_stopped = true;
    // Nothing more is read; what was taken before the stop stands.
    m_stage = m_stages.size();
    m_end = std::min(m_end, t);
    return true;
}

void Sequences::Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    (void)t;
    (void)state;
    out.insert(out.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
}

double Sequences::NextPoint(double t) const
{
    if (!m_pending.empty())
        return t;
    if (m_stage < m_stages.size()) {
        const Stage& p = m_stages[m_stage];
        if (m_unit < p.units)
            return std::max(t, ReadingTime(p, m_unit));
        return t;
    }
    return m_transferred ? std::numeric_limits<double>::infinity() : std::max(t, TransferTime());
}

double Sequences::TransferTime() const
{
    return m_hostPurged ? m_end : m_end + m_transferDelay;
}

bool Sequences::Finished(double t) const
{
    return t >= m_end && m_stage >= m_stages.size() && m_transferred && m_pending.empty();
}

} // namespace ecinst
