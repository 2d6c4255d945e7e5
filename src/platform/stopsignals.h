// SIGINT, SIGTERM and SIGHUP as a request to stop: the program ends its work as Stop Run ends a
// run and keeps what it measured, rather than end at once.
#pragma once

#include <functional>
#include <string>

namespace plat {

/// While it lives, SIGINT, SIGTERM and SIGHUP do not end the program: the first is noted
/// (StopSignal) and makes StopSignalFd readable, and from then on onStop runs with it at every
/// PumpMessages and CheckStopSignal, on the thread that pumps messages: it is cheap, and a run
/// that starts after the signal stops in its first wait. Further signals change nothing,
/// so that a repeated signal does not cut the stop short; one that comes more than
/// kStopGraceMs after the first ends the program at once, as a program that no longer answers
/// must end. A signal that the program was started to ignore (a background job's interrupt)
/// stays ignored. One scope at a time.
class StopSignalScope
{
public:
    static constexpr int kStopGraceMs = 10000;

    explicit StopSignalScope(std::function<void(int sig)> onStop);
    ~StopSignalScope();
    StopSignalScope(const StopSignalScope&) = delete;
    StopSignalScope& operator=(const StopSignalScope&) = delete;
};

/// The first signal a StopSignalScope caught (SIGINT ...), 0 when none came.
int StopSignal();

/// A descriptor that becomes readable once a signal came, for an event loop that waits on
/// descriptors to call CheckStopSignal; -1 when it could not be made.
int StopSignalFd();

/// Runs the scope's onStop when a signal came.
void CheckStopSignal();

/// True once a stop signal came. Every wait outside the main loop (a prompt that waits for a
/// click, a macro's wait, a search that pumps) looks here and ends as Stop would end it, so that
/// the program's stop goes on within seconds rather than when the wait is over.
bool StopRequested();

/// Sleeps ms milliseconds, or until a stop signal comes: false when one came (or had come).
bool SleepUnlessStopped(int ms);

/// "SIGINT", "SIGTERM", "SIGHUP", else "signal N".
std::string SignalName(int sig);

} // namespace plat
