// Waits of the tests: on a condition with a deadline, never for a fixed time.
#pragma once

#include <functional>
#include <sys/types.h>

namespace ectest {

/// Asks done() every millisecond until it holds; false when timeoutMs pass first.
bool PollUntil(const std::function<bool()>& done, int timeoutMs = 10000);

/// Calls act afterMs after ready() first holds, asking it every 5 ms from the message pump (a
/// run that pumps its messages acts on what it has done so far, not at a fixed time).
void ActWhen(std::function<bool()> ready, int afterMs, std::function<void()> act);

/// The calling thread's id, for WaitUntilBlocked in another thread.
pid_t ThisThread();

/// Waits until thread tid of this process sleeps in a blocking call (a wait on a condition, a
/// read): a peer thread then acts while that thread waits, not before it. False after timeoutMs.
bool WaitUntilBlocked(pid_t tid, int timeoutMs = 10000);

} // namespace ectest
