// The virtual instrument as a child process of a test.
#include "support/InstrumentProgram.h"

#include "platform/clock.h"

#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ectest {

pid_t SpawnInstrument(const std::vector<std::string>& args, int stdoutFd, const std::string& stderrPath)
{
    std::vector<std::string> all = { EC_BIN_DIR "/ecinstrument" };
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The instrument keeps none of the test's other descriptors: one outliving a crashed test
    // would hold what they refer to (a pipe, a lock) open.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // The instrument stands in for hardware, which answers the host's handshake within the
    // link's 110 ms whatever the computer does. On a machine busy with builds and other tests a
    // process of the ordinary class can wait longer than that for a processor, so the instrument
    // runs in the lowest real-time class when the system allows it (it sleeps in poll between
    // bytes), else as an ordinary process.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sched_param lowest{};
    lowest.sched_priority = sched_get_priority_min(SCHED_RR);
    posix_spawnattr_setschedpolicy(&attr, SCHED_RR);
    posix_spawnattr_setschedparam(&attr, &lowest);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSCHEDULER);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ) != 0
        && posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitChild(pid_t pid, int timeoutMs)
{
    const std::int64_t end = plat::MonotonicMs() + timeoutMs;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0 || plat::MonotonicMs() >= end)
            return -1;
        plat::SleepMs(2);
    }
}

std::string ReadFirstLine(int fd, int timeoutMs)
{
    std::string text;
    const std::int64_t end = plat::MonotonicMs() + timeoutMs;
    while (text.find('\n') == std::string::npos) {
        const std::int64_t rest = end - plat::MonotonicMs();
        pollfd p{ fd, POLLIN, 0 };
        if (rest <= 0 || ::poll(&p, 1, static_cast<int>(rest)) <= 0)
            return {};
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            return {};
        text.append(buf, static_cast<std::size_t>(n));
    }
    return text.substr(0, text.find('\n'));
}

std::vector<nlohmann::json> ReadEventLog(const std::string& path)
{
    std::vector<nlohmann::json> events;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        auto event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_discarded())
            events.push_back(std::move(event));
    }
    return events;
}

bool WaitForLogEvent(const std::string& path, const std::function<bool(const nlohmann::json&)>& pred, int timeoutMs)
{
    const std::int64_t end = plat::MonotonicMs() + timeoutMs;
    for (;;) {
        for (const auto& e : ReadEventLog(path)) {
            if (pred(e))
                return true;
        }
        if (plat::MonotonicMs() >= end)
            return false;
        plat::SleepMs(5);
    }
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace ectest
