// Starting and stopping the virtual instrument, and the host's end of its terminal.
#include "InstrumentProcess.h"

#include "support/InstrumentProgram.h"
#include "support/TempHome.h"

#include <chrono>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace ectest {

namespace {

using Clock = std::chrono::steady_clock;

// Lets several polls share one deadline; once it has passed, the 0 makes poll look without
// waiting.
int MsLeft(Clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

InstrumentProcess::InstrumentProcess(const std::vector<std::string>& args, bool withLink)
{
    m_folder = MakeTempDir("vi");
    m_linkPath = m_folder + "/vi";
    m_logPath = m_folder + "/log.jsonl";
    std::vector<std::string> all = { "--log", m_logPath };
    if (withLink)
        all.insert(all.end(), { "--link", m_linkPath });
    // The caller's arguments come after the log and link options. Events and WaitForEvent keep
    // reading m_logPath, even if these name another log.
    all.insert(all.end(), args.begin(), args.end());

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return;
    // The parent's copy of the write end is closed straight after this, so the pipe can reach end
    // of file when the child's copies are gone; held open here, it never would.
    m_pid = SpawnInstrument(all, out[1], m_folder + "/stderr.txt");
    ::close(out[1]);
    // The first line of its output is the terminal's path; it comes once the link is in place.
    if (m_pid > 0)
        m_ptyPath = ReadFirstLine(out[0], 10000);
    ::close(out[0]);
}

InstrumentProcess::~InstrumentProcess()
{
    // Acts just when no exit status is known yet. SIGTERM lets the instrument end by itself;
    // SIGKILL follows if Stop still has no status, so no child outlives the object.
    if (m_pid > 0 && m_status < 0 && Stop(SIGTERM) < 0) {
        kill(m_pid, SIGKILL);
        WaitChild(m_pid, 5000);
    }
}

std::string InstrumentProcess::Stderr() const
{
    return ReadWholeFile(m_folder + "/stderr.txt");
}

std::vector<nlohmann::json> InstrumentProcess::Events() const
{
    return ReadEventLog(m_logPath);
}

bool InstrumentProcess::WaitForEvent(const std::function<bool(const nlohmann::json&)>& pred, int timeoutMs) const
{
    return WaitForLogEvent(m_logPath, pred, timeoutMs);
}

int InstrumentProcess::Stop(int signal, int timeoutMs)
{
    if (m_pid <= 0)
        return -1;
    // A status once collected is kept and returned again without a signal, since the pid of a
    // reaped child may belong to another process. While it is negative, a later call signals and
    // waits again.
    if (m_status < 0) {
        kill(m_pid, signal);
        m_status = WaitChild(m_pid, timeoutMs);
    }
    return m_status;
}

int InstrumentProcess::WaitExit(int timeoutMs)
{
    // Shares m_status with Stop but sends no signal, for an instrument that ends by itself. After
    // a timeout the status stays negative, so Stop or the destructor can still end it.
    if (m_pid > 0 && m_status < 0)
        m_status = WaitChild(m_pid, timeoutMs);
    return m_status;
}

int RunInstrumentToEnd(const std::vector<std::string>& args, int timeoutMs)
{
    const std::string folder = MakeTempDir("vi");
    const pid_t pid = SpawnInstrument(args, -1, folder + "/stderr.txt");
    if (pid <= 0)
        return -1;
    // Refusals are expected to end by themselves, so a signal is sent just when this wait gives no
    // status.
    const int status = WaitChild(pid, timeoutMs);
    if (status < 0) {
        kill(pid, SIGKILL);
        WaitChild(pid, timeoutMs);
    }
    return status;
}

HostEnd::~HostEnd()
{
    Close();
}

bool HostEnd::Open(const std::string& path)
{
    Close();
    m_hungUp = false;
    // O_NOCTTY keeps the line from becoming the test's controlling terminal, and O_NONBLOCK leaves
    // the waiting to poll in Read. If the terminal settings fail below, the descriptor stays in
    // m_fd until Close.
    m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    termios tio{};
    if (tcgetattr(m_fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    return tcsetattr(m_fd, TCSANOW, &tio) == 0;
}

void HostEnd::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool HostEnd::Write(const std::vector<std::uint8_t>& bytes)
{
    // One write must take the whole block; a short count or an error gives false, with no second
    // try.
    return ::write(m_fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

std::vector<std::uint8_t> HostEnd::Read(std::size_t n, int timeoutMs)
{
    std::vector<std::uint8_t> got;
    // The deadline is set once, so a reply that comes in pieces gets no extra time. On timeout the
    // caller receives the bytes so far, possibly none.
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < n && !m_hungUp) {
        pollfd p{ m_fd, POLLIN, 0 };
        const int r = poll(&p, 1, MsLeft(end));
        if (r <= 0)
            break;
        std::uint8_t buf[256];
        const ssize_t k = ::read(m_fd, buf, std::min(sizeof buf, n - got.size()));
        // Reading a terminal whose other end has closed gives EIO on Linux. Other errors, such as
        // EAGAIN with no hang-up, go back to poll.
        if (k > 0)
            got.insert(got.end(), buf, buf + k);
        else if (k == 0 || errno == EIO || (p.revents & POLLHUP))
            m_hungUp = true;
    }
    return got;
}

bool HostEnd::Handshake(std::uint8_t model)
{
    // The echo must arrive before the model code is sent. Exactly one byte is compared, so a stray
    // byte ahead of 0x55 fails the handshake.
    if (!Write({ 0x55 }) || Read(1, 2000) != std::vector<std::uint8_t>{ 0x55 })
        return false;
    return Write({ model }) && Read(1, 2000) == std::vector<std::uint8_t>{ 0xAA };
}

bool HostEnd::SendFrame(int code, const std::vector<std::uint16_t>& words)
{
    // The count is taken from the words given, so an empty list sends four bytes: code 63 becomes
    // 3F 00 00 00.
    std::vector<std::uint8_t> bytes = {
        std::uint8_t(code), std::uint8_t(code >> 8), std::uint8_t(words.size()), std::uint8_t(words.size() >> 8)
    };
    for (auto w : words) {
        bytes.push_back(std::uint8_t(w));
        bytes.push_back(std::uint8_t(w >> 8));
    }
    return Write(bytes);
}

} // namespace ectest
