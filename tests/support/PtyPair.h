// A pseudo-terminal pair for tests that need a peer on the far side of a serial port: the test
// holds the raw master, the code under test opens the slave by its path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ectest {

class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ok() const { return m_master >= 0; }
    const std::string& Error() const { return m_error; }
    /// The master descriptor (non-blocking, raw), -1 after CloseMaster.
    int Master() const { return m_master; }
    /// Path of the slave device, e.g. /dev/pts/7.
    const std::string& SlavePath() const { return m_slavePath; }

    /// Writes all bytes to the master, waiting while the slave side is full; false when the
    /// time-out passes first or the master fails.
    bool Write(const void* data, std::size_t n, int timeoutMs = 10000);
    bool Write(const std::vector<std::uint8_t>& bytes, int timeoutMs = 10000)
    {
        return Write(bytes.data(), bytes.size(), timeoutMs);
    }
    /// Reads from the master until n bytes have come or the time-out passes; returns what came.
    std::vector<std::uint8_t> Read(std::size_t n, int timeoutMs = 10000);

    /// Closes the master: the slave side sees a hang-up.
    void CloseMaster();

private:
    int m_master = -1;
    std::string m_slavePath;
    std::string m_error;
};

} // namespace ectest
