/*
 * Builds channel frames byte by byte: the code, the channel, then a body until the length for that
 * code is reached, so a code without a body completes on its channel byte.
 */
#include "Series3000.h"

namespace ecinst {

int ChannelFrameDecoder::Wanted(const ChannelFrame& f) const
{
    switch (f.code) {
    case 1:
    case 7:
        // The count byte is itself stored, so a count of 3 wants 7 bytes.
        return f.bytes.empty() ? 1 : 1 + 2 * f.bytes[0];
    case 3:
    case 5:
    case 43:
        return 1;
    default:
        return 0;
    }
}

bool ChannelFrameDecoder::Feed(std::uint8_t byte, ChannelFrame& frame)
{
    if (m_have == 0) {
        m_frame = ChannelFrame{};
        m_frame.code = byte;
        m_have = 1;
        return false;
    }
    if (m_have == 1) {
        m_frame.channel = byte;
        m_have = 2;
    } else {
        m_frame.bytes.push_back(byte);
    }
    if (static_cast<int>(m_frame.bytes.size()) < Wanted(m_frame))
        return false;
    frame = m_frame;
    m_have = 0;
    return true;
}

} // namespace ecinst
