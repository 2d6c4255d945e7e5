// Byte encoding of replies and the timed send queue.
#include "ReplyWriter.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace ecinst {

// The lowest byte goes first: 0x1234 with n = 2 gives 0x34, 0x12. Bits above the n bytes are
// dropped.
std::vector<std::uint8_t> LittleEndian(std::uint64_t value, int n)
{
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < n; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return bytes;
}

void ReplyWriter::Queue(std::vector<std::uint8_t> bytes, std::int64_t dueMs)
{
    if (bytes.empty())
        return;
    // Replies keep their order: none goes out before one queued earlier.
    if (!m_queue.empty())
        dueMs = std::max(dueMs, m_queue.back().dueMs);
    m_queue.push_back({ std::move(bytes), 0, dueMs });
}

bool ReplyWriter::WriteDue(int fd, std::int64_t nowMs, std::vector<std::uint8_t>& written)
{
    // Cleared on each call, so the flag describes the latest attempt only.
    m_blocked = false;
    while (!m_queue.empty() && m_queue.front().dueMs <= nowMs) {
        Chunk& chunk = m_queue.front();
        const ssize_t n = ::write(fd, chunk.bytes.data() + chunk.sent, chunk.bytes.size() - chunk.sent);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                m_blocked = true;
                return true;
            }
            return false;
        }
        written.insert(written.end(), chunk.bytes.begin() + chunk.sent, chunk.bytes.begin() + chunk.sent + n);
        // A short write keeps the chunk at the front with sent moved on; the next pass resumes at
        // that byte. Whatever went out before a failure is already in written.
        chunk.sent += static_cast<std::size_t>(n);
        if (chunk.sent == chunk.bytes.size())
            m_queue.pop_front();
    }
    return true;
}

std::int64_t ReplyWriter::NextDueMs() const
{
    return m_queue.empty() ? -1 : m_queue.front().dueMs;
}

void ReplyWriter::Clear()
{
    m_queue.clear();
    m_blocked = false;
}

} // namespace ecinst
