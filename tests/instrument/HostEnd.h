// The host's end of the virtual instrument's terminal, made of plain POSIX calls (not the
// system's link code), and running the instrument to its end for its refusals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ectest {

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
