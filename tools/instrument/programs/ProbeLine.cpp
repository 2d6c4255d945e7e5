/*
 * Turns run time into readings along a straight line, with the count of points sent giving both
 * the next due time and the next position, so a late Produce call catches up on every point it
 * owes.
 */
#include "programs/ProbeLine.h"

#include "InstrumentState.h"

#include <cmath>
#include <limits>

namespace ecinst {

bool ProbeLine::Load(const ProbeLineSettings& s)
{
    // Written as a negated comparison so that a NaN interval is refused too.
    if (s.points <= 0 || !(s.interval > 0) || !std::isfinite(s.interval))
        return false;
    m_set = s;
    m_sent = 0;
    return true;
}

double ProbeLine::NextChange(double) const
{
    return std::numeric_limits<double>::infinity();
}

double ProbeLine::NextPoint(double) const
{
    if (m_sent >= m_set.points)
        return std::numeric_limits<double>::infinity();
    return static_cast<double>(m_sent + 1) * m_set.interval;
}

void ProbeLine::Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out)
{
    // Point k is read one increment further on than point k - 1, the first one increment from
    // the start.
    while (m_sent < m_set.points && static_cast<double>(m_sent + 1) * m_set.interval <= t + 1e-9) {
        ++m_sent;
        std::array<double, 3> tip{};
        for (int a = 0; a < 3; ++a)
            tip[a] = m_set.startUm[a] + m_set.stepUm[a] * m_sent;
        // Tip is computed afresh from the start, so rounding does not build up.
        state.AppendProbeReadings(m_set.readMode, m_set.samples, tip, out);
    }
}

} // namespace ecinst
