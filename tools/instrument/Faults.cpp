// Fault switches applied to the byte stream.
#include "Faults.h"

namespace ecinst {

Faults::Link Faults::OnReceived()
{
    ++m_received;
    // The disconnect is tested first, so it wins when both thresholds name the same byte.
    if (m_config.disconnectAfter >= 0 && m_received == m_config.disconnectAfter)
        return Link::Disconnects;
    if (m_config.stallAfter >= 0 && m_received == m_config.stallAfter && !m_stalled) {
        m_stalled = true;
        return Link::Stalls;
    }
    return Link::Normal;
}

bool Faults::CutRunData(std::vector<std::uint8_t>& bytes)
{
    if (m_config.stallDataAfter < 0 || m_stalled)
        return false;
    // With a limit of 100 and 90 bytes sent, 10 are left: a block of 8 passes whole, while blocks
    // of 10 or 25 go out as 10 bytes and stall the link.
    const std::int64_t left = m_config.stallDataAfter - m_dataSent;
    if (static_cast<std::int64_t>(bytes.size()) < left) {
        m_dataSent += static_cast<std::int64_t>(bytes.size());
        return false;
    }
    bytes.resize(static_cast<std::size_t>(left));
    m_dataSent += left;
    m_stalled = true;
    return true;
}

bool Faults::StallsAtFrame(int code)
{
    // The unset value -1 matches no frame, as codes are read as unsigned words.
    if (m_stalled || code != m_config.stallAtCode)
        return false;
    m_stalled = true;
    return true;
}

bool Faults::StallsAtControl(int byte)
{
    if (m_stalled || byte != m_config.stallAtControl)
        return false;
    m_stalled = true;
    return true;
}

std::vector<std::uint8_t> Faults::HandshakeAnswer(std::uint8_t byte) const
{
    std::vector<std::uint8_t> bytes;
    if (m_config.garbage)
        bytes = { 0x00, 0xFF, 0x3C };
    bytes.push_back(byte);
    return bytes;
}

std::vector<std::uint8_t> Faults::FrameReply(std::vector<std::uint8_t> reply) const
{
    // The half is rounded down: 5 bytes become 2, and a one-byte reply becomes empty.
    if (m_config.partial)
        reply.resize(reply.size() / 2);
    return reply;
}

} // namespace ecinst
