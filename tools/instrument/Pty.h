// The instrument's end of the serial line: a pseudo-terminal in raw mode, a stable symlink to
// its slave for the host to open, and notice of the host opening and closing it.
#pragma once

#include <string>

namespace ecinst {

class Pty
{
public:
    Pty() = default;
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    /// Opens a new pseudo-terminal in raw mode, the master non-blocking. False with Error() set.
    [[nodiscard]] bool Open();
    /// Makes path a symlink to the slave. A symlink already there (a stale one from an instrument
    /// that died) is replaced; any other file is left alone and the call fails.
    [[nodiscard]] bool MakeLink(const std::string& path);
    /// Closes the terminal (the host sees a hang-up) and removes the link if it still points at
    /// this terminal.
    void Close();

    int Master() const { return m_master; }
    /// Descriptor that becomes readable when the host opens or closes the slave; -1 when the
    /// system gives no such notice.
    int WatchFd() const { return m_watch; }
    const std::string& SlavePath() const { return m_slavePath; }
    const std::string& LinkPath() const { return m_linkPath; }
    const std::string& Error() const { return m_error; }

    struct HostEvents
    {
        bool opened = false;
        bool closed = false;
    };
    /// Reads the notices of WatchFd. After a close it makes the terminal ready for the next host:
    /// drops what the instrument wrote and nobody read, and lifts the exclusive-use flag the host
    /// set (it would otherwise refuse every later open but a privileged one).
    HostEvents ReadHostEvents();

private:
    bool Fail(const std::string& what, int err);

    int m_master = -1;
    int m_slave = -1; // held open so that the master never sees a hang-up between hosts
    int m_watch = -1;
    std::string m_slavePath;
    std::string m_linkPath;
    std::string m_error;
};

} // namespace ecinst
