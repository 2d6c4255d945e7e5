// Starting, mapping, reading and stopping the virtual instrument for end-to-end tests.
#include "support/VirtualInstrument.h"

#include "platform/clock.h"
#include "support/TempHome.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ectest {

namespace {

constexpr int kStartTimeoutMs = 10000;

std::string MappingName(int comPort)
{
    return "ECSTUDIO_COM" + std::to_string(comPort);
}

// The first line the instrument writes is its terminal's path, once the link is in place.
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

} // namespace

VirtualInstrument::VirtualInstrument(const std::vector<std::string>& options, int comPort)
{
    m_folder = MakeTempDir("vi");
    m_linkPath = m_folder + "/vi";
    m_logPath = m_folder + "/log.jsonl";

    std::vector<std::string> args = { EC_BIN_DIR "/ecinstrument", "--link", m_linkPath, "--log", m_logPath };
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(
        &actions, STDERR_FILENO, (m_folder + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (m_pid > 0)
        m_ptyPath = ReadFirstLine(out[0], kStartTimeoutMs);
    ::close(out[0]);

    if (Started() && comPort > 0) {
        m_comPort = comPort;
        const std::string name = MappingName(comPort);
        if (const char* previous = std::getenv(name.c_str())) {
            m_hadMapping = true;
            m_previousMapping = previous;
        }
        setenv(name.c_str(), m_linkPath.c_str(), 1);
    }
}

VirtualInstrument::~VirtualInstrument()
{
    if (m_pid > 0 && m_status < 0 && Stop() < 0) {
        ::kill(m_pid, SIGKILL);
        WaitExit();
    }
    if (m_comPort > 0) {
        const std::string name = MappingName(m_comPort);
        if (m_hadMapping)
            setenv(name.c_str(), m_previousMapping.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

bool VirtualInstrument::FireTrigger() const
{
    return m_pid > 0 && m_status < 0 && ::kill(m_pid, SIGUSR1) == 0;
}

std::string VirtualInstrument::Stderr() const
{
    std::ifstream in(m_folder + "/stderr.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<nlohmann::json> VirtualInstrument::Events() const
{
    std::vector<nlohmann::json> events;
    std::ifstream in(m_logPath);
    std::string line;
    while (std::getline(in, line)) {
        // A line the instrument is still writing does not parse yet; it is read next time.
        auto event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_discarded())
            events.push_back(std::move(event));
    }
    return events;
}

std::vector<nlohmann::json> VirtualInstrument::Events(const std::string& kind) const
{
    std::vector<nlohmann::json> events;
    for (auto& e : Events()) {
        if (e.value("event", "") == kind)
            events.push_back(std::move(e));
    }
    return events;
}

bool VirtualInstrument::WaitForEvent(const std::function<bool(const nlohmann::json&)>& pred, int timeoutMs) const
{
    const std::int64_t end = plat::MonotonicMs() + timeoutMs;
    for (;;) {
        for (const auto& e : Events()) {
            if (pred(e))
                return true;
        }
        if (plat::MonotonicMs() >= end)
            return false;
        plat::SleepMs(5);
    }
}

int VirtualInstrument::Stop(int timeoutMs)
{
    if (m_pid <= 0 || m_status >= 0)
        return m_status;
    ::kill(m_pid, SIGTERM);
    return WaitExit(timeoutMs);
}

int VirtualInstrument::WaitExit(int timeoutMs)
{
    if (m_pid <= 0 || m_status >= 0)
        return m_status;
    const std::int64_t end = plat::MonotonicMs() + timeoutMs;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return m_status;
        }
        if (r < 0 || plat::MonotonicMs() >= end)
            return -1;
        plat::SleepMs(2);
    }
}

int EventInt(const nlohmann::json& event, const char* field)
{
    const auto it = event.find(field);
    return it != event.end() && it->is_number() ? it->get<int>() : -1;
}

std::vector<std::vector<int>> FrameWords(const VirtualInstrument& vi, int code)
{
    std::vector<std::vector<int>> frames;
    for (const auto& e : vi.Events("frame")) {
        if (EventInt(e, "code") == code)
            frames.push_back(e.value("words", std::vector<int>{}));
    }
    return frames;
}

} // namespace ectest
