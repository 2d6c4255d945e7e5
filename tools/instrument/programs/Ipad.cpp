// The detection cycles' schedule, windows and replies.
#include "programs/Ipad.h"

#include "DacWords.h"
#include "InstrumentState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ecinst {

namespace {

constexpr std::size_t kFrameWords = 152;
enum : std::size_t {
    kWordTimers = 0,       ///< counter, mode, multiplier low and high of segments 0..11
    kWordCodeHigh = 48,    ///< high halves of the ramp codes, segments 0..11
    kWordCodeLow = 60,     ///< low halves
    kWordCounts = 72,      ///< sample counts
    kWordFine = 84,        ///< fine DAC words of segments 0..5
    // The shared words close the frame: 115 + 37 gives the 152 of kFrameWords. kSharedRange and
    // kSharedPoints are offsets within this block, so they are added to kWordShared.
    kWordShared = 115,     ///< the shared 37 words
    kSharedRange = 7,
    kSharedPoints = 15,    ///< the cycles, low and high
};

// The sampling interval of the window and the ramps.
constexpr double kSampleSeconds = 1.5259e-05;
// A ramp moves the cell in steps of this many samples.
constexpr std::uint32_t kRampStep = 64;
// Boundaries closer than this (relative to a cycle) count as reached.
constexpr double kSlack = 1e-9;

// The cast to 32 bits signed is what lets a ramp fall: high 0xFFFF with low 0 gives -65536, one
// DAC step down a sample.
std::int64_t Code(std::uint16_t high, std::uint16_t low)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16));
}

// Adding half a step before the shift rounds to the nearest word: 0x7FFF8000 becomes 32768. The
// clamp holds a ramp that leaves the DAC's range at its edge, where the bare cast would wrap to
// the other end.
std::uint16_t WordAt(std::int64_t position)
{
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>((position + 0x8000) >> 16, 0, 65535));
}

} // namespace

// A wrong length leaves `out` untouched, but a frame with zero cycles has already overwritten it
// when this returns false.
bool DecodeIpadFrame(const std::vector<std::uint16_t>& w, IpadSettings& out)
{
    if (w.size() != kFrameWords)
        return false;
    out = IpadSettings{};
    for (std::size_t k = 0; k < 6; ++k) {
        out.words[k] = w[kWordFine + k];
        const std::size_t at = kWordTimers + 4 * k;
        out.seconds[k] = StepTimerSeconds(w[at], w[at + 1], w[at + 2] | (static_cast<std::uint32_t>(w[at + 3]) << 16));
    }
    out.forwardCode = Code(w[kWordCodeHigh + 1], w[kWordCodeLow + 1]);
    out.reverseCode = Code(w[kWordCodeHigh + 2], w[kWordCodeLow + 2]);
    for (std::size_t k = 0; k < 4; ++k)
        out.counts[k] = w[kWordCounts + k];
    out.cycles = w[kWordShared + kSharedPoints] | (static_cast<std::uint32_t>(w[kWordShared + kSharedPoints + 1]) << 16);
    out.range = w[kWordShared + kSharedRange];
    return out.cycles > 0;
}

// Lays one cycle out as stretches with running end times, which the other methods repeat for every
// cycle. After a false return the program must not run: Locate divides by m_cycle and FineWord
// indexes m_stretches.
bool Ipad::Load(const IpadSettings& s)
{
    m_set = s;
    m_stretches.clear();
    double t = 0;
    // Phases of zero, negative or non-finite length leave no stretch, so stretch numbers don't
    // match segment numbers. The negated comparison also catches NaN.
    const auto add = [&](double seconds, std::uint16_t word, std::uint32_t samples) {
        if (!(seconds > 0) || !std::isfinite(seconds))
            return;
        t += seconds;
        m_stretches.push_back({ t, word, samples });
    };
    // Each step is held at the position its last sample reaches. With code 65536 (one DAC step a
    // sample) from word 32768, 150 samples give steps of 64, 64 and 22 at words 32832, 32896 and
    // 32918. The position stays unrounded in 16.16, so rounding doesn't build up and the ramp back
    // starts exactly where the forward one ended.
    const auto ramp = [&](std::int64_t from, std::int64_t code, std::uint32_t count) {
        std::int64_t position = from;
        for (std::uint32_t done = 0; done < count;) {
            const std::uint32_t n = std::min(kRampStep, count - done);
            position += code * n;
            done += n;
            add(n * kSampleSeconds, WordAt(position), n);
        }
        return position;
    };
    // The first hold is two stretches at one word: the timer's part, whose zero samples keep it
    // out of the window, then the sampled part.
    add(s.seconds[0], s.words[0], 0);
    add(s.counts[0] * kSampleSeconds, s.words[0], s.counts[0]);
    const std::int64_t peak = ramp(static_cast<std::int64_t>(s.words[0]) << 16, s.forwardCode, s.counts[1]);
    ramp(peak, s.reverseCode, s.counts[2]);
    add(s.counts[3] * kSampleSeconds, s.words[3], s.counts[3]);
    // Must come before the last three steps are added, so that it names the last stretch of the
    // window. That is a ramp step when the second hold has no samples.
    m_windowEnd = m_stretches.empty() ? 0 : m_stretches.size() - 1;
    add(s.seconds[3], s.words[3], 0);
    add(s.seconds[4], s.words[4], 0);
    add(s.seconds[5], s.words[5], 0);
    m_cycle = t;
    m_windowSamples = static_cast<std::uint64_t>(s.counts[0]) + s.counts[1] + s.counts[2] + s.counts[3];
    m_nextCycle = 0;
    m_nextStretch = 0;
    m_readings.clear();
    m_sent = 0;
    return !m_stretches.empty() && m_windowSamples > 0 && s.cycles > 0;
}

// The slack puts a time a rounding error short of a boundary into the next stretch. The clamp
// keeps times past the run in the last cycle, where the loop stops at the last stretch, so its
// level stays on.
void Ipad::Locate(double t, std::int64_t& cycle, std::size_t& stretch) const
{
    const double slack = kSlack * m_cycle;
    const std::int64_t last = static_cast<std::int64_t>(m_set.cycles) - 1;
    cycle = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor((t + slack) / m_cycle)), 0, last);
    const double offset = t - static_cast<double>(cycle) * m_cycle;
    stretch = 0;
    while (stretch + 1 < m_stretches.size() && offset + slack >= m_stretches[stretch].end)
        ++stretch;
}

double Ipad::StretchEnd(std::int64_t cycle, std::size_t stretch) const
{
    return static_cast<double>(cycle) * m_cycle + m_stretches[stretch].end;
}

std::uint16_t Ipad::FineWord(double t) const
{
    std::int64_t cycle = 0;
    std::size_t stretch = 0;
    Locate(t, cycle, stretch);
    return m_stretches[stretch].word;
}

// At a boundary Locate already gives the stretch that begins there, so this returns its end and
// not t again.
double Ipad::NextChange(double t) const
{
    if (t >= m_cycle * m_set.cycles - kSlack * m_cycle)
        return std::numeric_limits<double>::infinity();
    std::int64_t cycle = 0;
    std::size_t stretch = 0;
    Locate(t, cycle, stretch);
    return StretchEnd(cycle, stretch);
}

// Time alone isn't enough: the last reading must also have gone out through Produce.
bool Ipad::Finished(double t) const
{
    return m_sent >= static_cast<std::int64_t>(m_set.cycles) && t >= m_cycle * m_set.cycles - kSlack * m_cycle;
}

// Walks the stretch ends in order from where the last call stopped, so one late call catches up on
// several stretches or cycles. It only queues readings; Produce sends them.
void Ipad::Reached(double t, InstrumentState& state)
{
    // Each window stretch that has ended adds its samples, taken at its level; the window's end
    // makes the cycle's reading.
    while (m_nextCycle < static_cast<std::int64_t>(m_set.cycles)
           && StretchEnd(m_nextCycle, m_nextStretch) <= t + kSlack * m_cycle) {
        const Stretch& s = m_stretches[m_nextStretch];
        if (s.samples > 0) {
            const double seconds = s.samples * kSampleSeconds;
            const double volts = state.CurrentVolts(state.ProgramCurrent(s.word, seconds), state.StagedRange(m_set.range));
            // One conversion stands for the whole stretch in the extremes, while the sum below
            // takes all its samples. A ramp step of 64 samples thus offers a single candidate for
            // high and low.
            const auto sample = static_cast<std::uint16_t>(state.SampleSum(1, volts, 1));
            m_high = std::max(m_high, sample);
            m_low = std::min(m_low, sample);
            m_sum += state.SampleSum(1, volts, s.samples);
        }
        // Checked after the samples are added, so the closing stretch counts too. The resets to 0
        // and 65535 let the first sample of the next window replace both extremes.
        if (m_nextStretch == m_windowEnd) {
            m_readings.push_back({ m_high, m_low, static_cast<std::uint32_t>(m_sum) });
            m_high = 0;
            m_low = 65535;
            m_sum = 0;
        }
        if (++m_nextStretch == m_stretches.size()) {
            m_nextStretch = 0;
            ++m_nextCycle;
        }
    }
}

// A reading takes eight bytes, low byte first: high, low, then the sum. A high of 0x8123 goes out
// as 23 81.
void Ipad::Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    (void)t;
    (void)state;
    while (!m_readings.empty()) {
        const Reading& r = m_readings.front();
        for (const std::uint32_t value : { static_cast<std::uint32_t>(r.high), static_cast<std::uint32_t>(r.low) }) {
            out.push_back(static_cast<std::uint8_t>(value & 0xFF));
            out.push_back(static_cast<std::uint8_t>(value >> 8));
        }
        for (int b = 0; b < 4; ++b)
            out.push_back(static_cast<std::uint8_t>(r.sum >> (8 * b)));
        // `r` refers to the front of the queue, so it may be removed only once its bytes are
        // written.
        m_readings.pop_front();
        ++m_sent;
    }
}

// A queued reading is due at once, hence t itself.
double Ipad::NextPoint(double t) const
{
    if (!m_readings.empty())
        return t;
    if (m_nextCycle >= static_cast<std::int64_t>(m_set.cycles))
        return std::numeric_limits<double>::infinity();
    return StretchEnd(m_nextCycle, m_windowEnd);
}

} // namespace ecinst
