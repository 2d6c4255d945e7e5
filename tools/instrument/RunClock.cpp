// Run time with pauses left out.
#include "RunClock.h"

#include <algorithm>
#include <cmath>

namespace ecinst {

// The speed is kept from run to run; only the time base and the pauses are reset.
void RunClock::Start(std::int64_t nowMs)
{
    m_start = nowMs;
    m_pausedMs = 0;
    m_paused = false;
}

void RunClock::Pause(std::int64_t nowMs)
{
    if (m_paused)
        return;
    m_paused = true;
    m_pauseStart = nowMs;
}

void RunClock::Resume(std::int64_t nowMs)
{
    if (!m_paused)
        return;
    m_paused = false;
    m_pausedMs += nowMs - m_pauseStart;
}

double RunClock::Elapsed(std::int64_t nowMs) const
{
    const std::int64_t end = m_paused ? m_pauseStart : nowMs;
    // Started at 1000, paused from 3000 to 5000 and asked at 6000: 6000 - 1000 - 2000 = 3000 ms,
    // so 3 s at speed 1 or 6 s at speed 2.
    return std::max<std::int64_t>(0, end - m_start - m_pausedMs) / 1000.0 * m_speed;
}

double RunClock::ElapsedAt(double monotonicMs) const
{
    return std::max(0.0, monotonicMs - static_cast<double>(m_start + m_pausedMs)) / 1000.0 * m_speed;
}

double RunClock::MonotonicAt(double t) const
{
    return static_cast<double>(m_start + m_pausedMs) + t * 1000.0 / m_speed;
}

std::int64_t RunClock::Owed(double elapsed, double pointsPerSecond, std::int64_t total, std::int64_t sent)
{
    if (!(elapsed > 0) || !(pointsPerSecond > 0))
        return 0;
    // The small addend keeps rounding from losing a point: 0.29 s at 100 per second multiplies to
    // just under 29. The total is compared as a double, before the cast, so a huge product cannot
    // overflow the integer.
    const double made = std::floor(elapsed * pointsPerSecond + 1e-9);
    const std::int64_t due = made >= static_cast<double>(total) ? total : static_cast<std::int64_t>(made);
    return std::max<std::int64_t>(0, due - sent);
}

} // namespace ecinst
