// Run time of a running program: monotonic milliseconds since its start, with pauses left out,
// times the instrument's speed, and the points a technique owes at that time.
#pragma once

#include <cstdint>

namespace ecinst {

class RunClock
{
public:
    void Start(std::int64_t nowMs);
    /// Pause (control byte 19) and resume (17); a second pause or a resume while running is
    /// harmless.
    void Pause(std::int64_t nowMs);
    void Resume(std::int64_t nowMs);
    bool Paused() const { return m_paused; }
    /// Run time passes this many times faster than the monotonic clock (1 by default; tests
    /// ask for more to get through slow sweeps).
    void SetSpeed(double speed) { m_speed = speed; }
    double Speed() const { return m_speed; }

    /// Seconds of run time at nowMs; it stands still while paused.
    double Elapsed(std::int64_t nowMs) const;
    /// Seconds of run time at a monotonic time given to the fraction of a millisecond (while
    /// running).
    double ElapsedAt(double monotonicMs) const;
    /// Monotonic milliseconds at which the run time reaches t seconds (while running).
    double MonotonicAt(double t) const;

    /// Points a technique owes: those its rate has made by the elapsed run time, up to the
    /// total, less those already sent. A host that reads late meets them all at once.
    static std::int64_t Owed(double elapsed, double pointsPerSecond, std::int64_t total, std::int64_t sent);

private:
    std::int64_t m_start = 0;
    std::int64_t m_pausedMs = 0; // run time lost to finished pauses
    std::int64_t m_pauseStart = 0;
    bool m_paused = false;
    double m_speed = 1.0;
};

} // namespace ecinst
