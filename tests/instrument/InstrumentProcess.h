// The real ecinstrument program for end-to-end tests, and a host end of its terminal made of
// plain POSIX calls (not the system's link code).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include <nlohmann/json.hpp>

namespace ectest {

class InstrumentProcess
{
public:
    /// Starts ecinstrument with --link and --log in a fresh folder, then the given arguments, and
    /// waits for the terminal's path on its standard output.
    explicit InstrumentProcess(const std::vector<std::string>& args, bool withLink = true);
    ~InstrumentProcess();
    InstrumentProcess(const InstrumentProcess&) = delete;
    InstrumentProcess& operator=(const InstrumentProcess&) = delete;

    bool Started() const { return !m_ptyPath.empty(); }
    const std::string& Folder() const { return m_folder; }
    const std::string& LinkPath() const { return m_linkPath; }
    const std::string& PtyPath() const { return m_ptyPath; }
    std::string Stderr() const;

    /// The log's events so far, one JSON object per line.
    std::vector<nlohmann::json> Events() const;
    /// Waits until some logged event satisfies pred.
    bool WaitForEvent(const std::function<bool(const nlohmann::json&)>& pred, int timeoutMs = 5000) const;

    /// Sends a signal and waits for the exit; the exit status, or -1 when it did not end.
    int Stop(int signal, int timeoutMs = 5000);
    /// Waits for the program to end by itself; the exit status, or -1.
    int WaitExit(int timeoutMs = 5000);

private:
    std::string m_folder;
    std::string m_linkPath;
    std::string m_logPath;
    std::string m_ptyPath;
    pid_t m_pid = -1;
    int m_status = -1;
};

/// Runs ecinstrument to its end with the arguments (for refusals); the exit status.
int RunInstrumentToEnd(const std::vector<std::string>& args, int timeoutMs = 5000);

/// The host's end of the line: the slave opened by path, raw.
class HostEnd
{
public:
    HostEnd() = default;
    ~HostEnd();
    HostEnd(const HostEnd&) = delete;
    HostEnd& operator=(const HostEnd&) = delete;

    bool Open(const std::string& path);
    void Close();
    int Fd() const { return m_fd; }

    bool Write(const std::vector<std::uint8_t>& bytes);
    /// Reads until n bytes came or the time passed; what came.
    std::vector<std::uint8_t> Read(std::size_t n, int timeoutMs);
    /// True once a read or poll has seen the line hang up (EIO or POLLHUP).
    bool HungUp() const { return m_hungUp; }

    /// Handshake with a model code: true when 0x55 and then 0xAA came back in time.
    bool Handshake(std::uint8_t model = 7);
    /// A frame: code, count, words, all 16-bit little-endian.
    bool SendFrame(int code, const std::vector<std::uint16_t>& words);

private:
    int m_fd = -1;
    bool m_hungUp = false;
};

} // namespace ectest
