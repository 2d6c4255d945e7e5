// The byte frames of the multi-channel 3000 series, which come without a handshake: the code, the
// channel index, then by code a count byte and that many 16-bit words (1, 7), one byte (3, 5,
// 43) or nothing. The instrument logs each frame whole and answers nothing.
#pragma once

#include <cstdint>
#include <vector>

namespace ecinst {

struct ChannelFrame
{
    int code = 0;
    int channel = 0;
    std::vector<std::uint8_t> bytes; ///< the frame's bytes after the channel index
};

class ChannelFrameDecoder
{
public:
    /// Takes one byte; true when it completed a frame, then in frame.
    bool Feed(std::uint8_t byte, ChannelFrame& frame);

private:
    /// Bytes the frame still wants after the channel index; -1 while the count byte is awaited.
    int Wanted(const ChannelFrame& f) const;

    ChannelFrame m_frame;
    int m_have = 0; ///< 0: code awaited, 1: channel awaited, 2: body
};

} // namespace ecinst
