// The host's end of the virtual instrument's terminal, made of plain POSIX calls (not the
// system's link code), and running the instrument to its end for its refusals.
#include "HostEnd.h"

#include "support/InstrumentProgram.h"
#include "support/TempHome.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace ectest {

namespace {

using Clock = std::chrono::steady_clock;

// Never below 0, because poll takes a negative timeout as waiting without end. Part milliseconds
// are cut: 2.7 ms left gives 2.
int MsLeft(Clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

int RunInstrumentToEnd(const std::vector<std::string>& args, int timeoutMs)
{
    const std::string folder = MakeTempDir("vi");
    const pid_t pid = SpawnInstrument(args, -1, folder + "/stderr.txt");
    if (pid <= 0)
        return -1;
    const int status = WaitChild(pid, timeoutMs);
    // A negative status is handled as a child still running: it is killed and waited for again,
    // and the caller still gets the negative value.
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
    // Closing first lets one object serve several connections; a hang-up flag left set would make
    // Read return at once.
    Close();
    m_hungUp = false;
    m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    termios tio{};
    if (tcgetattr(m_fd, &tio) != 0)
        return false;
    // Raw mode stops echo, line gathering and flow control, so bytes such as 17, 19 and 27 pass as
    // data.
    cfmakeraw(&tio);
    return tcsetattr(m_fd, TCSANOW, &tio) == 0;
}

void HostEnd::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // After this a second Close, such as the destructor's, cannot close a descriptor number that
    // has since been reused.
    m_fd = -1;
}

bool HostEnd::Write(const std::vector<std::uint8_t>& bytes)
{
    return ::write(m_fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

std::vector<std::uint8_t> HostEnd::Read(std::size_t n, int timeoutMs)
{
    std::vector<std::uint8_t> got;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < n && !m_hungUp) {
        pollfd p{ m_fd, POLLIN, 0 };
        const int r = poll(&p, 1, MsLeft(end));
        if (r <= 0)
            break;
        std::uint8_t buf[256];
        // At most the missing bytes are taken, so with 20 of 26 read it asks for 6 and leaves any
        // later reply for the next Read.
        const ssize_t k = ::read(m_fd, buf, std::min(sizeof buf, n - got.size()));
        // Data counts before the hang-up flag, so bytes still queued when the line drops are
        // delivered first.
        if (k > 0)
            got.insert(got.end(), buf, buf + k);
        else if (k == 0 || errno == EIO || (p.revents & POLLHUP))
            m_hungUp = true;
    }
    return got;
}

bool HostEnd::Handshake(std::uint8_t model)
{
    if (!Write({ 0x55 }) || Read(1, 2000) != std::vector<std::uint8_t>{ 0x55 })
        return false;
    return Write({ model }) && Read(1, 2000) == std::vector<std::uint8_t>{ 0xAA };
}

bool HostEnd::SendFrame(int code, const std::vector<std::uint16_t>& words)
{
    // Low byte first: code 3 with the word 33768 goes out as 03 00 01 00 E8 83.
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
