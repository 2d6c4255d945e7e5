// Replies as bytes on the wire, and the queue that sends them when due: little-endian values,
// written to the pseudo-terminal as it takes them.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace ecinst {

/// A value as n little-endian bytes (n = 1 to 8).
std::vector<std::uint8_t> LittleEndian(std::uint64_t value, int n);

class ReplyWriter
{
public:
    /// Queues bytes to go out at dueMs or later, after everything queued before them.
    void Queue(std::vector<std::uint8_t> bytes, std::int64_t dueMs);
    /// Writes what is due to the non-blocking descriptor fd, as much as it takes. The bytes
    /// that went out are appended to written. False when the descriptor has failed.
    bool WriteDue(int fd, std::int64_t nowMs, std::vector<std::uint8_t>& written);
    /// Time at which the next queued bytes are due, or -1 when nothing is queued.
    std::int64_t NextDueMs() const;
    /// True when due bytes wait for the descriptor to take them.
    bool Blocked() const { return m_blocked; }
    void Clear();

private:
    struct Chunk
    {
        std::vector<std::uint8_t> bytes;
        std::size_t sent = 0;
        std::int64_t dueMs = 0;
    };
    std::deque<Chunk> m_queue;
    bool m_blocked = false;
};

} // namespace ecinst
