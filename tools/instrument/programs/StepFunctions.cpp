// The step-function generator's schedule.
#include "programs/StepFunctions.h"

#include "DacWords.h"

#include <cmath>
#include <limits>

namespace ecinst {

namespace {

// The host shortens each step timer by the generator's own time per step.
constexpr double kStepOverhead = 3.5e-6;

} // namespace

bool StepFunctions::Load(const std::vector<std::uint16_t>& words)
{
    // The highest index read below is 8 + 4 * 2 + 3 = 19, so 20 words are the least that can be
    // decoded.
    if (words.size() < 20)
        return false;
    m_words = { words[0], words[1], words[2] };
    m_step1 = words[3] != 0;
    m_currentMode = words[4] != 0;
    m_cycles = words[5] | (static_cast<std::uint32_t>(words[6]) << 16);
    m_range = words[7];
    for (int i = 0; i < 3; ++i) {
        const auto* timer = &words[8 + 4 * i];
        const std::uint32_t multiplier = timer[2] | (static_cast<std::uint32_t>(timer[3]) << 16);
        m_seconds[i] = StepTimerSeconds(timer[0], timer[1], multiplier) + kStepOverhead;
    }
    // A zero length takes step 1 out of both the cycle's sum and the search in StepAt, while its
    // word stays stored.
    if (!m_step1)
        m_seconds[0] = 0.0;
    return true;
}

double StepFunctions::CycleSeconds() const
{
    return m_seconds[0] + m_seconds[1] + m_seconds[2];
}

int StepFunctions::StepAt(double t, double* end) const
{
    const double cycle = CycleSeconds();
    // Before a Load, or once a nonzero cycle count has run out, the third step's word is held with
    // no further change.
    if (!(cycle > 0) || (m_cycles != 0 && t >= cycle * m_cycles)) {
        *end = std::numeric_limits<double>::infinity();
        return 2;
    }
    // With steps of 1, 2 and 3 s, t = 7.5 gives n = 1 and start = 6; the second step then holds
    // until 9.
    const double n = std::floor(t / cycle);
    double start = n * cycle;
    for (int i = 0; i < 3; ++i) {
        if (m_seconds[i] <= 0)
            continue;
        // The comparison is strict, so a time exactly on a boundary belongs to the following step.
        if (t < start + m_seconds[i]) {
            *end = start + m_seconds[i];
            return i;
        }
        start += m_seconds[i];
    }
    // Rounding left t at the very end of a cycle: the next cycle's first step.
    const int first = m_step1 ? 0 : 1;
    *end = start + m_seconds[first];
    return first;
}

std::uint16_t StepFunctions::FineWord(double t) const
{
    double end = 0;
    return m_words[StepAt(t, &end)];
}

double StepFunctions::NextChange(double t) const
{
    double end = 0;
    StepAt(t, &end);
    return end;
}

bool StepFunctions::Finished(double t) const
{
    // Uses the same limit as StepAt, so finishing coincides with NextChange turning infinite.
    return m_cycles != 0 && t >= CycleSeconds() * m_cycles;
}

} // namespace ecinst
