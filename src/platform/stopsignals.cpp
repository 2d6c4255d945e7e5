#include "platform/stopsignals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <iterator>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace plat {

namespace {

constexpr int kStopSignals[] = { SIGINT, SIGTERM, SIGHUP };

// Atomics, not a plain flag: two signals sent together may be taken on two threads at once, and
// the first to arrive is the one that counts.
std::atomic<int> g_signal{ 0 };
// When the first signal came (monotonic ms), for the grace of later ones.
std::atomic<std::int64_t> g_firstAtMs{ 0 };
int g_pipe[2] = { -1, -1 };
bool g_installed = false;
std::function<void(int)> g_onStop;
struct sigaction g_before[std::size(kStopSignals)];

std::int64_t MonotonicMsSignalSafe()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void OnSignal(int sig)
{
    const int savedErrno = errno;
    const std::int64_t now = MonotonicMsSignalSafe();
    // The time is set before the signal, so that a handler that finds the signal set finds the
    // time of the first one too.
    std::int64_t never = 0;
    g_firstAtMs.compare_exchange_strong(never, now);
    int none = 0;
    if (g_signal.compare_exchange_strong(none, sig)) {
        if (g_pipe[1] >= 0) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
        }
    } else if (now - g_firstAtMs.load() > StopSignalScope::kStopGraceMs) {
        // The stop has had its time: the program no longer answers and ends as the signal says.
        ::signal(sig, SIG_DFL);
        ::raise(sig);
    }
    errno = savedErrno;
}

void MakePipe()
{
    if (g_pipe[0] >= 0)
        return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_pipe[0] = g_pipe[1] = -1;
}

} // namespace

StopSignalScope::StopSignalScope(std::function<void(int sig)> onStop)
{
    MakePipe();
    g_onStop = std::move(onStop);
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        ::sigaction(kStopSignals[i], nullptr, &g_before[i]);
        if (g_before[i].sa_handler != SIG_IGN)
            ::sigaction(kStopSignals[i], &action, nullptr);
    }
    g_installed = true;
}

StopSignalScope::~StopSignalScope()
{
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        ::sigaction(kStopSignals[i], &g_before[i], nullptr);
    g_installed = false;
    g_onStop = nullptr;
}

int StopSignal()
{
    return g_signal.load();
}

int StopSignalFd()
{
    MakePipe();
    return g_pipe[0];
}

void CheckStopSignal()
{
    const int sig = g_signal.load();
    if (sig == 0 || !g_installed)
        return;
    if (g_pipe[0] >= 0) {
        char bytes[16];
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
    }
    // onStop may pump messages itself.
    static bool inside = false;
    if (g_onStop && !inside) {
        inside = true;
        g_onStop(sig);
        inside = false;
    }
}

bool StopRequested()
{
    return g_signal.load() != 0;
}

bool SleepUnlessStopped(int ms)
{
    const std::int64_t end = MonotonicMsSignalSafe() + std::max(ms, 0);
    for (;;) {
        if (StopRequested())
            return false;
        const std::int64_t rest = end - MonotonicMsSignalSafe();
        if (rest <= 0)
            return true;
        // The signal's byte wakes the poll; the pipe is drained only by CheckStopSignal, after
        // which the flag above answers.
        const int slice = static_cast<int>(std::min<std::int64_t>(rest, 1 << 30));
        if (g_pipe[0] >= 0) {
            pollfd fd{ g_pipe[0], POLLIN, 0 };
            ::poll(&fd, 1, slice);
        } else {
            timespec ts{ slice / 1000, static_cast<long>(slice % 1000) * 1000000L };
            ::nanosleep(&ts, nullptr);
        }
    }
}

std::string SignalName(int sig)
{
    switch (sig) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal " + std::to_string(sig);
    }
}

} // namespace plat
