// Pseudo-terminal, symlink and host open/close notices.
#include "Pty.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace ecinst {

Pty::~Pty()
{
    Close();
}

// Returns false in every case, so a failing step can record its message and leave in one
// statement. An err of 0 means that there is no system error text to add.
bool Pty::Fail(const std::string& what, int err)
{
    m_error = what;
    if (err != 0)
        m_error += std::string(": ") + std::strerror(err);
    return false;
}

bool Pty::Open()
{
    // A second Open starts afresh: the old descriptors and link go first. A step that fails
    // further down leaves what it has opened in the members, where the next Close, Open or the
    // destructor releases it.
    Close();
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return Fail("cannot open a pseudo-terminal", errno);
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return Fail("cannot unlock the pseudo-terminal", errno);
    char name[PATH_MAX];
    if (ptsname_r(m_master, name, sizeof name) != 0)
        return Fail("cannot name the pseudo-terminal", errno);
    m_slavePath = name;

    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0)
        return Fail("cannot open " + m_slavePath, errno);
    // Raw from the start: no echo, no line editing, no translation of CR and LF, 8 bits.
    termios tio{};
    if (tcgetattr(m_slave, &tio) != 0)
        return Fail("cannot read the line settings", errno);
    cfmakeraw(&tio);
    // With VMIN 1 and VTIME 0 a blocking read of the slave returns as soon as one byte is there,
    // with no timer.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(m_slave, TCSANOW, &tio) != 0)
        return Fail("cannot set the line settings", errno);

    const int flags = fcntl(m_master, F_GETFL);
    if (flags < 0 || fcntl(m_master, F_SETFL, flags | O_NONBLOCK) != 0)
        return Fail("cannot make the pseudo-terminal non-blocking", errno);
    // Packet mode: each read of the master begins with a status byte, which also tells when the
    // host purges what it has received.
    int packets = 1;
    if (ioctl(m_master, TIOCPKT, &packets) != 0)
        return Fail("cannot put the pseudo-terminal in packet mode", errno);

    // Open and close of the slave by the host. Without the notices the instrument still works;
    // only the clean-up between hosts is missing.
    m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The watch is added after this object's own open of the slave, so that open is not reported
    // as a host's.
    if (m_watch >= 0 && inotify_add_watch(m_watch, name, IN_OPEN | IN_CLOSE) < 0) {
        ::close(m_watch);
        m_watch = -1;
    }
    return true;
}

bool Pty::MakeLink(const std::string& path)
{
    struct stat st
    { };
    // lstat looks at the link itself, so a stale link whose target is gone is still found and
    // replaced; stat would fail on it and symlink would then meet an existing name.
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode))
            return Fail(path + " exists and is not a symlink", 0);
        if (::unlink(path.c_str()) != 0)
            return Fail("cannot replace " + path, errno);
    }
    if (::symlink(m_slavePath.c_str(), path.c_str()) != 0)
        return Fail("cannot make the link " + path, errno);
    m_linkPath = path;
    return true;
}

void Pty::Close()
{
    if (!m_linkPath.empty()) {
        char target[PATH_MAX];
        // readlink adds no terminating zero, so the string below is built from the returned
        // length.
        const ssize_t n = ::readlink(m_linkPath.c_str(), target, sizeof target - 1);
        // Another instrument may have taken over the same path since; its link has a different
        // target and is left in place.
        if (n >= 0 && m_slavePath == std::string(target, static_cast<std::size_t>(n)))
            ::unlink(m_linkPath.c_str());
        m_linkPath.clear();
    }
    // The watch is closed before the slave, so closing the slave here raises no notice. Setting
    // each descriptor to -1 makes a repeated Close harmless.
    for (int* fd : { &m_watch, &m_slave, &m_master }) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

Pty::HostEvents Pty::ReadHostEvents()
{
    HostEvents events;
    if (m_watch < 0)
        return events;
    alignas(inotify_event) char buf[4096];
    // Reads until the non-blocking descriptor is empty. Notices are merged into two flags, so a
    // quick open and close sets both and their order is lost.
    for (;;) {
        const ssize_t n = ::read(m_watch, buf, sizeof buf);
        if (n <= 0)
            break;
        for (ssize_t off = 0; off < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + off);
            events.opened = events.opened || (e->mask & IN_OPEN);
            events.closed = events.closed || (e->mask & IN_CLOSE);
            // Records vary in length: e->len counts the name bytes that follow the fixed part.
            off += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    if (events.closed && m_slave >= 0) {
        (void)tcflush(m_slave, TCIFLUSH);
        (void)ioctl(m_slave, TIOCNXCL);
    }
    return events;
}

} // namespace ecinst
