// Serial port on a Linux terminal device: termios2 line settings, a reader thread that drains the
// device into the receive queue, and bounded non-blocking writes.
#include "platform/SerialPort.h"

#include "platform/clock.h"
#include "platform/log.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <system_error>

// termios2 (arbitrary baud rates through BOTHER) comes from the kernel's header, which clashes
// with the C library's <termios.h>: this file uses the kernel's definitions only.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace plat {

namespace {

// A write gives up when the device has taken no byte for this long (a line without flow control
// drains steadily), or when twice the line time of its bytes and this much more have passed.
constexpr std::int64_t kWriteStallMs = 250;

std::string ErrnoText(int err)
{
    return std::error_code(err, std::generic_category()).message();
}

// Raw 8N1 at baud, receiver on, modem status lines ignored, no flow control of any kind, no
// character translation, no echo, no signals. VMIN 1 makes a non-blocking read of an idle line
// fail with EAGAIN, so that a read of 0 bytes means the device hung up.
bool ApplyLineSettings(int fd, int baud, int& err)
{
    struct termios2 tio;
    if (ioctl(fd, TCGETS2, &tio) != 0) {
        err = errno;
        return false;
    }
    tio.c_iflag = 0;
    tio.c_oflag = 0;
    tio.c_lflag = 0;
    tio.c_cflag = CS8 | CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
    std::memset(tio.c_cc, 0, sizeof tio.c_cc);
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    tio.c_ispeed = static_cast<speed_t>(baud);
    tio.c_ospeed = static_cast<speed_t>(baud);
    if (ioctl(fd, TCSETS2, &tio) != 0) {
        err = errno;
        return false;
    }
    return true;
}

} // namespace

SerialPort::~SerialPort()
{
    Close();
}

bool SerialPort::Open(const std::string& device, int baud)
{
    Close();
    if (baud <= 0) {
        SetError("invalid baud rate " + std::to_string(baud), 0);
        return false;
    }

    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A terminal held exclusively by another process refuses the open itself.
        if (errno == EBUSY)
            SetError(device + " is in use by another program", 0);
        else
            SetError("cannot open " + device, errno);
        return false;
    }
    auto fail = [&](const std::string& what, int err) {
        SetError(what, err);
        ::close(fd);
        return false;
    };

    // Exclusive use: TIOCEXCL refuses later opens of the terminal (though not to a privileged
    // process), the lock refuses every other open that asks for it, root's included.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK)
            return fail(device + " is in use by another program", 0);
        return fail("cannot lock " + device, err);
    }
    if (ioctl(fd, TIOCEXCL) != 0)
        return fail(device + " is not a serial device", errno);

    int err = 0;
    if (!ApplyLineSettings(fd, baud, err))
        return fail("cannot set the line settings of " + device, err);

    // DTR and RTS off; a device without modem lines (a pseudo-terminal) refuses, which is harmless.
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)ioctl(fd, TIOCMBIC, &lines);
    (void)ioctl(fd, TCFLSH, TCIOFLUSH);

    std::unique_ptr<std::uint8_t[]> ring(new (std::nothrow) std::uint8_t[kQueueSize]);
    if (!ring)
        return fail("out of memory for the receive queue of " + device, ENOMEM);
    const int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0)
        return fail("cannot create the reader's wake-up event", errno);

    m_fd = fd;
    m_wakeFd = wakeFd;
    m_device = device;
    m_baud = baud;
    m_ring = std::move(ring);
    m_head = 0;
    m_count = 0;
    m_closing = false;
    m_readerEnded = false;
    m_purgeRequests = 0;
    m_purgesDone = 0;
    m_broken = false;
    m_dropped = 0;

    // Drain the descriptor on a reader thread: a tty buffers only a few kilobytes, and the link
    // code asks how many bytes are queued before it reads them.
    try {
        m_reader = std::thread([this] {
            ReaderLoop();
            {
                std::lock_guard lock(m_mutex);
                m_readerEnded = true;
            }
            m_changed.notify_all();
        });
    } catch (const std::system_error& e) {
        SetError("cannot start the reader of " + device, e.code().value());
        Close();
        return false;
    }
    return true;
}

void SerialPort::Close()
{
    if (m_reader.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_changed.notify_all();
        Wake();
        m_reader.join();
    }
    if (m_fd >= 0) {
        (void)ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
        m_wakeFd = -1;
    }
    std::lock_guard lock(m_mutex);
    m_ring.reset();
    m_head = 0;
    m_count = 0;
    m_closing = false;
    m_readerEnded = false;
    m_broken = false;
    m_device.clear();
    m_baud = 0;
}

bool SerialPort::SetModemLine(int line, bool on, const char* name)
{
    if (m_fd < 0) {
        SetError("port not open", 0);
        return false;
    }
    if (ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &line) != 0) {
        SetError(std::string("cannot set ") + name + " of " + m_device, errno);
        return false;
    }
    return true;
}

bool SerialPort::SetBaud(int baud)
{
    if (m_fd < 0) {
        SetError("the port is not open", 0);
        return false;
    }
    if (baud <= 0) {
        SetError("invalid baud rate " + std::to_string(baud), 0);
        return false;
    }
    int err = 0;
    if (!ApplyLineSettings(m_fd, baud, err)) {
        SetError("cannot set " + std::to_string(baud) + " baud on " + m_device, err);
        return false;
    }
    m_baud = baud;
    return true;
}

bool SerialPort::SetDtr(bool on)
{
    return SetModemLine(TIOCM_DTR, on, "DTR");
}

bool SerialPort::SetRts(bool on)
{
    return SetModemLine(TIOCM_RTS, on, "RTS");
}

bool SerialPort::Purge()
{
    if (m_fd < 0) {
        SetError("port not open", 0);
        return false;
    }
    std::unique_lock lock(m_mutex);
    if (!m_readerEnded) {
        const std::uint64_t ticket = ++m_purgeRequests;
        Wake();
        m_changed.wait(lock, [&] { return m_purgesDone >= ticket || m_readerEnded; });
        if (m_purgesDone >= ticket)
            return m_purgeOk;
    }
    // No reader any more (the device is gone): nothing can race with the queue.
    m_purgesDone = m_purgeRequests;
    return PurgeLocked();
}

bool SerialPort::PurgeLocked()
{
    m_head = 0;
    m_count = 0;
    if (ioctl(m_fd, TCFLSH, TCIOFLUSH) != 0) {
        SetError("cannot purge " + m_device, errno);
        return false;
    }
    return true;
}

void SerialPort::Wake()
{
    const std::uint64_t one = 1;
    (void)!::write(m_wakeFd, &one, sizeof one);
}

int SerialPort::Write(const void* data, int n)
{
    if (m_fd < 0) {
        SetError("port not open", 0);
        return -1;
    }
    if (n < 0 || (n > 0 && !data)) {
        SetError("invalid write", EINVAL);
        return -1;
    }
    if (m_broken)
        return -1;

    // The descriptor is non-blocking: a full output buffer is waited out while the device keeps
    // taking bytes, never longer than the bytes need on the line.
    const auto* p = static_cast<const std::uint8_t*>(data);
    int left = n;
    const std::int64_t start = MonotonicMs();
    const std::int64_t deadline = start + kWriteStallMs + std::int64_t(n) * 20000 / m_baud;
    std::int64_t lastProgress = start;
    while (left > 0) {
        const ssize_t put = ::write(m_fd, p, static_cast<std::size_t>(left));
        if (put > 0) {
            p += put;
            left -= static_cast<int>(put);
            lastProgress = MonotonicMs();
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        if (put == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
            const std::int64_t now = MonotonicMs();
            const std::int64_t rest = std::min(deadline, lastProgress + kWriteStallMs) - now;
            if (rest <= 0) {
                SetError("write to " + m_device + " timed out after " + std::to_string(n - left) + " of "
                             + std::to_string(n) + " bytes",
                         0);
                return -1;
            }
            pollfd pfd{ m_fd, POLLOUT, 0 };
            (void)::poll(&pfd, 1, static_cast<int>(rest));
            continue;
        }
        const int err = errno;
        if (err == EIO || err == ENXIO || err == ENODEV)
            MarkBroken("write to " + m_device + " failed: " + ErrnoText(err));
        else
            SetError("write to " + m_device + " failed", err);
        return -1;
    }
    return n;
}

int SerialPort::BytesQueued() const
{
    if (m_fd < 0)
        return -1;
    std::lock_guard lock(m_mutex);
    if (m_count == 0 && m_broken)
        return -1;
    return static_cast<int>(m_count);
}

int SerialPort::CatchUp()
{
    if (m_fd < 0)
        return -1;
    std::uint8_t chunk[4096];
    std::unique_lock lock(m_mutex);
    // Non-blocking: an idle line ends the loop at once. A hang-up or an error is the reader
    // thread's to report; the bytes before it are queued here.
    while (m_count < kQueueSize) {
        const ssize_t r = ::read(m_fd, chunk, sizeof chunk);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        Enqueue(chunk, static_cast<std::size_t>(r));
    }
    if (m_count == 0 && m_broken)
        return -1;
    return static_cast<int>(m_count);
}

int SerialPort::Read(void* buf, int n)
{
    if (m_fd < 0) {
        SetError("port not open", 0);
        return -1;
    }
    if (n < 0 || (n > 0 && !buf)) {
        SetError("invalid read", EINVAL);
        return -1;
    }
    std::lock_guard lock(m_mutex);
    if (m_count == 0)
        return m_broken ? -1 : 0;
    const std::size_t take = std::min(static_cast<std::size_t>(n), m_count);
    const std::size_t first = std::min(take, kQueueSize - m_head);
    auto* out = static_cast<std::uint8_t*>(buf);
    std::memcpy(out, m_ring.get() + m_head, first);
    std::memcpy(out + first, m_ring.get(), take - first);
    m_head = (m_head + take) % kQueueSize;
    m_count -= take;
    if (m_count == 0)
        m_head = 0;
    return static_cast<int>(take);
}

int SerialPort::WaitForBytes(int n, int timeoutMs)
{
    if (m_fd < 0) {
        SetError("port not open", 0);
        return -1;
    }
    const std::size_t want = static_cast<std::size_t>(std::max(n, 0));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::unique_lock lock(m_mutex);
    m_changed.wait_until(lock, deadline, [&] { return m_count >= want || m_broken || m_closing; });
    if (m_count >= want)
        return static_cast<int>(m_count);
    if (m_broken || m_closing)
        return -1;
    return static_cast<int>(m_count);
}

std::string SerialPort::LastError() const
{
    std::lock_guard lock(m_errorMutex);
    return m_lastError;
}

void SerialPort::SetError(const std::string& what, int err)
{
    std::lock_guard lock(m_errorMutex);
    m_lastError = err ? what + ": " + ErrnoText(err) : what;
}

void SerialPort::MarkBroken(const std::string& why)
{
    SetError(why, 0);
    Log(LogLevel::Error, "%s", why.c_str());
    {
        std::lock_guard lock(m_mutex);
        m_broken = true;
    }
    m_changed.notify_all();
}

void SerialPort::Enqueue(const std::uint8_t* data, std::size_t n)
{
    const std::size_t take = std::min(n, kQueueSize - m_count);
    const std::size_t tail = (m_head + m_count) % kQueueSize;
    const std::size_t first = std::min(take, kQueueSize - tail);
    std::memcpy(m_ring.get() + tail, data, first);
    std::memcpy(m_ring.get(), data + first, take - first);
    m_count += take;
    if (take < n)
        m_dropped += n - take;
}

void SerialPort::ReaderLoop()
{
    static constexpr std::size_t kChunk = 16384;
    std::uint8_t chunk[kChunk];
    for (;;) {
        pollfd fds[2] = { { m_fd, POLLIN, 0 }, { m_wakeFd, POLLIN, 0 } };
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            MarkBroken("cannot wait for " + m_device + ": " + ErrnoText(errno));
            return;
        }

        // Close and purge requests come first; the descriptor is polled again after a purge.
        if (fds[1].revents) {
            std::uint64_t count;
            (void)!::read(m_wakeFd, &count, sizeof count);
            {
                std::lock_guard lock(m_mutex);
                if (m_closing)
                    return;
                if (m_purgesDone < m_purgeRequests) {
                    m_purgeOk = PurgeLocked();
                    m_purgesDone = m_purgeRequests;
                }
            }
            m_changed.notify_all();
            continue;
        }

        const short events = fds[0].revents;
        if (events & POLLNVAL) {
            MarkBroken(m_device + " was closed under the reader");
            return;
        }
        if (!(events & (POLLIN | POLLHUP | POLLERR)))
            continue;

        // Read what the device holds. A hang-up still delivers the bytes received before it.
        // The read and the queueing are one step under the lock: CatchUp reads the device too,
        // and the bytes keep their order.
        const bool noneDroppedYet = m_dropped.load() == 0;
        ssize_t r = 0;
        int err = 0;
        {
            std::lock_guard lock(m_mutex);
            r = ::read(m_fd, chunk, kChunk);
            err = errno;
            if (r > 0)
                Enqueue(chunk, static_cast<std::size_t>(r));
        }
        if (r > 0) {
            m_changed.notify_all();
            // Once per open: the host has fallen a whole queue behind the instrument.
            if (noneDroppedYet && m_dropped.load() != 0)
                Log(LogLevel::Warning, "%s: receive queue full, received bytes dropped", m_device.c_str());
            continue;
        }
        if (r < 0 && err == EINTR)
            continue;
        if (r < 0 && (err == EAGAIN || err == EWOULDBLOCK)) {
            if (events & (POLLHUP | POLLERR)) {
                MarkBroken(m_device + " hung up");
                return;
            }
            continue;
        }
        MarkBroken(r == 0 ? m_device + " hung up" : "read from " + m_device + " failed: " + ErrnoText(err));
        return;
    }
}

} // namespace plat
