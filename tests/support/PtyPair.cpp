/*
 * Opens a pseudo-terminal master, makes it raw and moves bytes through it under a deadline. The
 * constructor either completes its set-up and publishes the descriptor and slave path, or leaves
 * the descriptor at -1 with an error text. Write and Read share one pattern: try the non-blocking
 * call and, when it cannot proceed, poll for the time that remains. Once the master is closed,
 * Write fails if bytes are left and Read returns nothing.
 */
#include "support/PtyPair.h"

#include "platform/clock.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace ectest {

PtyPair::PtyPair()
{
    // Non-blocking mode lets Write and Read get back to their deadline checks; close-on-exec keeps
    // a program started by exec from holding the master open after CloseMaster.
    const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_error = std::string("posix_openpt: ") + std::strerror(errno);
        return;
    }
    char name[128];
    if (grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname_r(fd, name, sizeof name) != 0) {
        m_error = std::string("pty set-up: ") + std::strerror(errno);
        close(fd);
        return;
    }
    // The master must be raw too: bytes from the slave pass its line discipline, which would
    // otherwise translate them and echo them back.
    termios tio;
    if (tcgetattr(fd, &tio) != 0) {
        m_error = std::string("tcgetattr: ") + std::strerror(errno);
        close(fd);
        return;
    }
    cfmakeraw(&tio);
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        m_error = std::string("tcsetattr: ") + std::strerror(errno);
        close(fd);
        return;
    }
    // Set only after the last step has succeeded, since Ok() tests nothing but this descriptor.
    m_master = fd;
    m_slavePath = name;
}

PtyPair::~PtyPair()
{
    CloseMaster();
}

void PtyPair::CloseMaster()
{
    if (m_master >= 0) {
        close(m_master);
        m_master = -1;
    }
}

bool PtyPair::Write(const void* data, std::size_t n, int timeoutMs)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    const std::int64_t deadline = plat::MonotonicMs() + timeoutMs;
    while (n > 0) {
        if (m_master < 0)
            return false;
        const ssize_t put = write(m_master, p, n);
        if (put > 0) {
            p += put;
            n -= static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        const std::int64_t rest = deadline - plat::MonotonicMs();
        if (rest <= 0)
            return false;
        pollfd pfd{ m_master, POLLOUT, 0 };
        // The result is ignored: the next write decides, and the deadline is checked again if it
        // still cannot proceed.
        poll(&pfd, 1, static_cast<int>(rest));
    }
    return true;
}

std::vector<std::uint8_t> PtyPair::Read(std::size_t n, int timeoutMs)
{
    std::vector<std::uint8_t> got;
    got.reserve(n);
    const std::int64_t deadline = plat::MonotonicMs() + timeoutMs;
    std::uint8_t buf[4096];
    while (got.size() < n && m_master >= 0) {
        // Asking for no more than is missing leaves surplus bytes queued for the next Read.
        const ssize_t r = read(m_master, buf, std::min(sizeof buf, n - got.size()));
        if (r > 0) {
            got.insert(got.end(), buf, buf + r);
            continue;
        }
        // On Linux a master whose slave has been closed fails with EIO; the bytes got so far are
        // still returned.
        if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR))
            break;
        const std::int64_t rest = deadline - plat::MonotonicMs();
        if (rest <= 0)
            break;
        pollfd pfd{ m_master, POLLIN, 0 };
        poll(&pfd, 1, static_cast<int>(rest));
    }
    return got;
}

} // namespace ectest
