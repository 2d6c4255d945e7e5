/*
 * Sends the currents of up to twelve steps through the cell in a repeating cycle and returns one
 * potential reading per tick. The decoder gives a step that is switched off zero ticks, and Load
 * and Tick pass over such steps. Produce calls Tick for the readings due by t, and Tick drives the
 * present step, sends its reading and moves on when the step's ticks are used up. The run ends by
 * the count of readings, so it may stop in the middle of a step.
 */
#include "programs/CurrentSteps.h"

#include "DacWords.h"
#include "InstrumentState.h"
#include "ReplyWriter.h"

#include <algorithm>
#include <cmath>

namespace ecinst {

namespace {

constexpr std::size_t kFrameWords = 152;
constexpr std::size_t kRangeAt = 48;
constexpr std::size_t kTicksAt = 72;
constexpr std::size_t kControlAt = 84;
constexpr std::size_t kOnAt = 96;
// The shared start block at the end of the frame.
constexpr std::size_t kShared = 115;
// These positions count from kShared: the mode, word 19 of the block, is word 134 of the frame.
enum : std::size_t { kWordPoints = 15, kWordMode = 19, kWordSamplesLow = 21, kWordSamplesHigh = 22 };

} // namespace

bool DecodeCurrentStepsFrame(const std::vector<std::uint16_t>& w, CurrentStepSettings& out)
{
    if (w.size() != kFrameWords)
        return false;
    const std::uint16_t* s = w.data() + kShared;
    out.mode = s[kWordMode];
    if (out.mode < 1 || out.mode > 5)
        return false;
    const std::uint32_t low = s[kWordSamplesLow];
    // A word is the mean of 2^k samples (the count alone); a sum carries its count in both words.
    out.samples = std::max<std::uint32_t>(1, out.mode <= 2 ? low : low | (std::uint32_t{ s[kWordSamplesHigh] } << 16));
    out.points = s[kWordPoints] | (std::uint32_t{ s[kWordPoints + 1] } << 16);
    bool any = false;
    for (std::size_t k = 0; k < 12; ++k) {
        out.range[k] = w[kRangeAt + k];
        out.controlWord[k] = w[kControlAt + k];
        // One zero count stands both for a step switched off and for a step without ticks, so
        // later code needs a single test.
        out.ticks[k] = w[kOnAt + k] != 0 ? w[kTicksAt + k] : 0;
        any = any || out.ticks[k] > 0;
    }
    return any;
}

bool CurrentSteps::Load(const CurrentStepSettings& s)
{
    // At least one step must have ticks, or the searches for the next step here and in Tick would
    // not stop.
    if (!(s.interval > 0) || !std::isfinite(s.interval)
        || std::all_of(s.ticks.begin(), s.ticks.end(), [](std::uint32_t n) { return n == 0; }))
        return false;
    m_set = s;
    m_step = 0;
    while (m_set.ticks[m_step] == 0)
        ++m_step;
    m_inStep = 0;
    m_sent = 0;
    return true;
}

double CurrentSteps::NextPoint(double) const
{
    if (m_sent >= m_set.points)
        return std::numeric_limits<double>::infinity();
    return static_cast<double>(m_sent + 1) * m_set.interval;
}

void CurrentSteps::Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    while (m_sent < m_set.points && static_cast<double>(m_sent + 1) * m_set.interval <= t + 1e-9 * m_set.interval)
        Tick(state, out);
}

void CurrentSteps::Tick(InstrumentState& state, std::vector<std::uint8_t>& out)
{
    // The control word is the current scaled into its range; cathodic currents come positive.
    const double amps =
        -FineVolts(m_set.controlWord[m_step], m_set.dacStep) * state.AmpsPerVolt(m_set.range[m_step]);
    const double e = state.DriveCellCurrent(m_set.interval, amps);
    const std::uint64_t n = m_set.samples;
    const std::uint64_t sum = state.SampleSum(1, e, n);
    if (m_set.mode <= 2) {
        // Adding half the count rounds the mean to the nearest, halves upward: a sum of 10 over 4
        // samples gives 12 / 4 = 3. The decoder keeps the count at 1 or more for this division.
        const std::vector<std::uint8_t> b = LittleEndian((sum + n / 2) / n, 2);
        out.insert(out.end(), b.begin(), b.end());
    } else {
        const std::vector<std::uint8_t> b = LittleEndian(sum, m_set.mode);
        out.insert(out.end(), b.begin(), b.end());
    }
    ++m_sent;
    if (++m_inStep < m_set.ticks[m_step])
        return;
    m_inStep = 0;
    // The search wraps after the twelfth step and may come back to the same one. With ticks 2, 0,
    // 3 and zeros after, the order is step 0 twice, step 2 three times, then step 0 again.
    do
        m_step = (m_step + 1) % 12;
    while (m_set.ticks[m_step] == 0);
}

} // namespace ecinst
