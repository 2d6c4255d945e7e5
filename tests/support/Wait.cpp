// Waits of the tests.
#include "support/Wait.h"

#include "platform/clock.h"
#include "platform/pump.h"

#include <fstream>
#include <memory>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace ectest {

// Lets a test wait on a condition rather than on a fixed time. PollUntil blocks its caller and
// sleeps between checks, and WaitUntilBlocked is the same loop asking the kernel for another
// thread's state. ActWhen returns at once and repeats its check through scheduled actions.
bool PollUntil(const std::function<bool()>& done, int timeoutMs)
{
    const std::int64_t deadline = plat::MonotonicMs() + timeoutMs;
    while (!done()) {
        // The clock is read after done(), so a timeout of 0 still gets one check.
        if (plat::MonotonicMs() >= deadline)
            return false;
        plat::SleepMs(1);
    }
    return true;
}

void ActWhen(std::function<bool()> ready, int afterMs, std::function<void()> act)
{
    // The closure holds itself only weakly, because a strong reference to itself would never be
    // freed. The pending action keeps it alive, and it goes once ready() has held.
    auto watch = std::make_shared<std::function<void()>>();
    *watch = [ready = std::move(ready), afterMs, act = std::move(act), self = std::weak_ptr(watch)] {
        if (ready())
            plat::ScheduleAction(afterMs, act);
        else if (const auto again = self.lock())
            plat::ScheduleAction(5, [again] { (*again)(); });
    };
    plat::ScheduleAction(5, [watch] { (*watch)(); });
}

pid_t ThisThread()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

bool WaitUntilBlocked(pid_t tid, int timeoutMs)
{
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
    return PollUntil(
        [&] {
            // The state is the first field after the command name in parentheses.
            std::ifstream in(path);
            std::string stat;
            std::getline(in, stat);
            // The command name may itself contain parentheses, so the last one is sought: in "7
            // (a) b) S 1" the state is two characters after it. An unreadable file leaves the line
            // empty and counts as not blocked.
            const auto close = stat.rfind(')');
            return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S';
        },
        timeoutMs);
}

} // namespace ectest
