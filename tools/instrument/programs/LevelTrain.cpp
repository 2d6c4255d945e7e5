// The train's schedule in run time, its readings and their replies.
#include "programs/LevelTrain.h"

#include "InstrumentState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ecinst {

namespace {

// The converter's time per sample.
constexpr double kConversionSeconds = 2e-6;
// Boundaries closer than this (relative to a cycle) count as reached.
constexpr double kSlack = 1e-9;

} // namespace

// Turns the lengths into running ends and works out the order in which the readings fall due.
// Fields are filled before the checks are done, so a train refused here must not be run.
bool LevelTrain::SetShape(const std::vector<double>& stretchSeconds,
                          const std::vector<int>& readingStretches,
                          std::int64_t cycles,
                          const TrainReadout& readout)
{
    m_ends.clear();
    double t = 0;
    for (const double s : stretchSeconds) {
        if (!(s > 0) || !std::isfinite(s))
            return false;
        t += s;
        m_ends.push_back(t);
    }
    m_cycle = t;
    m_cycles = cycles;
    m_reads = readingStretches;
    m_readout = readout;
    m_readout.channels = std::clamp(readout.channels, 1, 2);
    m_readout.samples = std::max<std::uint64_t>(1, readout.samples);
    if (m_ends.empty() || m_reads.empty() || cycles <= 0)
        return false;
    // SamplesOf indexes this list by a reading's position in the cycle, so a list that is given
    // needs one entry for each reading stretch.
    if (!m_readout.samplesPerRead.empty() && m_readout.samplesPerRead.size() != m_reads.size())
        return false;
    for (std::uint64_t& n : m_readout.samplesPerRead)
        n = std::max<std::uint64_t>(1, n);
    // ReadingTime indexes m_ends with these numbers unchecked, so a stretch outside the cycle is
    // refused here.
    for (const int r : m_reads) {
        if (r < 0 || r >= static_cast<int>(m_ends.size()))
            return false;
    }
    m_takenOrder.resize(m_reads.size());
    for (std::size_t k = 0; k < m_reads.size(); ++k)
        m_takenOrder[k] = k;
    // Sending order {3, 1} gives m_takenOrder {1, 0}: the reading at stretch 1 is taken first
    // though it goes out second. The stable sort keeps readings of the same stretch in sending
    // order.
    std::stable_sort(m_takenOrder.begin(), m_takenOrder.end(), [this](std::size_t a, std::size_t b) {
        return m_reads[a] < m_reads[b];
    });
    m_total = m_cycle * static_cast<double>(cycles);
    m_readingCount = cycles * static_cast<std::int64_t>(m_reads.size());
    // Each channel's samples at the end of the stretch, within the shortest read stretch.
    m_shortestRead = stretchSeconds.front();
    for (const int r : m_reads)
        m_shortestRead = std::min(m_shortestRead, stretchSeconds[static_cast<std::size_t>(r)]);
    m_taken.clear();
    m_captured = 0;
    m_sent = 0;
    return true;
}

// Half a step is added before the shift, so 16.16 positions round to the nearest word; the clamp
// stops a level beyond either end from wrapping round.
std::uint16_t LevelTrain::WordOf(std::int64_t position)
{
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>((position + 0x8000) >> 16, 0, 65535));
}

// A boundary belongs to the stretch that begins there, give or take the slack. Times at or before
// zero (and NaN) fall in the first stretch; from the end of the run on, the last stretch of the
// last cycle holds.
void LevelTrain::Locate(double t, std::int64_t& cycle, int& stretch) const
{
    const double slack = kSlack * m_cycle;
    if (!(t > 0)) {
        cycle = 0;
        stretch = 0;
        return;
    }
    if (t >= m_total - slack) {
        cycle = m_cycles - 1;
        stretch = static_cast<int>(m_ends.size()) - 1;
        return;
    }
    cycle = static_cast<std::int64_t>(std::floor((t + slack) / m_cycle));
    cycle = std::clamp<std::int64_t>(cycle, 0, m_cycles - 1);
    const double offset = t - static_cast<double>(cycle) * m_cycle;
    stretch = 0;
    while (stretch + 1 < static_cast<int>(m_ends.size()) && offset + slack >= m_ends[static_cast<std::size_t>(stretch)])
        ++stretch;
}

std::uint16_t LevelTrain::FineWord(double t) const
{
    std::int64_t cycle = 0;
    int stretch = 0;
    Locate(t, cycle, stretch);
    return Level(cycle, stretch);
}

// The end of the stretch Locate finds, which at a boundary is the one just begun, so the answer
// lies ahead of t. After the run the level no longer changes.
double LevelTrain::NextChange(double t) const
{
    if (t >= m_total - kSlack * m_cycle)
        return std::numeric_limits<double>::infinity();
    std::int64_t cycle = 0;
    int stretch = 0;
    Locate(t, cycle, stretch);
    return static_cast<double>(cycle) * m_cycle + m_ends[static_cast<std::size_t>(stretch)];
}

bool LevelTrain::Finished(double t) const
{
    return m_sent >= m_readingCount && t >= m_total - kSlack * m_cycle;
}

// Maps time order to sending order. With reads {3, 1}, r = 2 is the first reading taken in the
// second cycle and gives position 1.
std::size_t LevelTrain::ReadAt(std::int64_t r) const
{
    return m_takenOrder[static_cast<std::size_t>(r % static_cast<std::int64_t>(m_reads.size()))];
}

// Never falls as r grows, because ReadAt follows the sorted order; Reached relies on this to stop
// at the first reading not yet due.
double LevelTrain::ReadingTime(std::int64_t r) const
{
    const std::int64_t cycle = r / static_cast<std::int64_t>(m_reads.size());
    return static_cast<double>(cycle) * m_cycle + m_ends[static_cast<std::size_t>(m_reads[ReadAt(r)])];
}

std::uint64_t LevelTrain::SamplesOf(std::size_t read) const
{
    return m_readout.samplesPerRead.empty() ? m_readout.samples : m_readout.samplesPerRead[read];
}

void LevelTrain::Reached(double t, InstrumentState& state)
{
    // The cell stands at the end of a stretch: the readings due by now are taken over the last
    // window, at the level of the stretch they end, and wait for their turn to go out.
    const std::int64_t perCycle = static_cast<std::int64_t>(m_reads.size());
    while (m_captured < m_readingCount && ReadingTime(m_captured) <= t + kSlack * m_cycle) {
        const std::int64_t cycle = m_captured / perCycle;
        const std::size_t read = ReadAt(m_captured);
        const int stretch = m_reads[read];
        const std::uint64_t samples = SamplesOf(read);
        // The window is the conversion time of the samples, 2 ms for 1000 of them, but no longer
        // than m_shortestRead.
        const double window = std::min(m_shortestRead, static_cast<double>(samples) * kConversionSeconds);
        const double amps = state.ProgramCurrent(Level(cycle, stretch), window);
        const double volts = state.CurrentVolts(amps, state.StagedRange(m_readout.range));
        std::vector<double> channels(static_cast<std::size_t>(m_readout.channels), volts);
        if (m_readout.secondInverted && channels.size() > 1)
            channels[1] = -volts;
        // The key is the reading's number in the whole reply: with two readings a cycle, position
        // 1 of cycle 2 gets 2 * 2 + 1 = 5. Produce looks for these numbers in turn.
        m_taken.emplace(cycle * perCycle + static_cast<std::int64_t>(read), Taken{ channels, samples });
        ++m_captured;
    }
}

void LevelTrain::Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    (void)t;
    // Stops at the first number not yet taken, so a reading taken early waits for those before it.
    // The map is searched afresh each time because erasing ends the iterator's life.
    for (auto next = m_taken.find(m_sent); next != m_taken.end(); next = m_taken.find(m_sent)) {
        const Taken& r = next->second;
        state.AppendReadings(r.volts.data(), m_readout.channels, r.samples, m_readout.bytes > 2, m_readout.bytes, out);
        // `r` refers into this entry, so it is erased only after the reply has been written.
        m_taken.erase(next);
        ++m_sent;
    }
}

// The next capture need not release a reply: with reads {3, 1} the first one only fills number 1,
// and the next call then names the time of number 0.
double LevelTrain::NextPoint(double t) const
{
    if (m_taken.count(m_sent) != 0)
        return t;
    if (m_captured >= m_readingCount)
        return std::numeric_limits<double>::infinity();
    return ReadingTime(m_captured);
}

} // namespace ecinst
