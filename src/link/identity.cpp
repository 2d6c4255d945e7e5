// The identity query.
#include "link/identity.h"

#include "link/CComLink.h"

namespace {

constexpr int kTextBytes = 16;

// The instrument's text bytes become 16-bit characters by sign extension: bytes from 0x80 on
// stand for U+FF80..U+FFFF.
void AppendIdentityChar(std::string& text, int byte)
{
    if (byte < 0x80) {
        text += static_cast<char>(byte);
        return;
    }
    // Byte 0xE9 becomes cp 0xFFE9 and is written as EF BF A9. Since cp is always at least 0xFF80
    // here, the three-byte UTF-8 form fits every case.
    const unsigned cp = 0xFF00u | static_cast<unsigned>(byte);
    text += static_cast<char>(0xE0 | (cp >> 12));
    text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (cp & 0x3F));
}

} // namespace

int ReadIdentityReply(CComLink& link, InstrumentIdentity& identity)
{
    std::string text;
    bool ended = false;
    for (int i = 0; i < kTextBytes; ++i) {
        const int byte = link.ReadByte();
        if (byte < 0)
            return 0;
        // A zero ends the text but not the loop: all 16 bytes must be consumed, or the word read
        // next would start inside the text field.
        if (byte == 0)
            ended = true;
        if (!ended)
            AppendIdentityChar(text, byte);
    }
    const float word = link.ReadWord();
    for (int i = 0; i < 6; ++i)
        link.ReadByte();
    // One check covers the word and the six dropped bytes. identity is still untouched, so a
    // failed reply leaves the caller's values as they were.
    if (link.m_bReplyFailed)
        return 0;
    link.ReadByteTimeout(100);
    link.ReadByteTimeout(100);

    const int w = static_cast<int>(word);
    identity.text = text;
    // Swaps the two bytes: 258 (0x0102) becomes 513 (0x0201).
    identity.firmwareWord = ((w & 0xFF) << 8) | (w >> 8);
    return 1;
}

int QueryIdentity(CComLink& link, InstrumentIdentity& identity)
{
    if (!HandshakeWithRetries(link, kHandshakeRetries, kHandshakeGapMs))
        return 0;
    if (!link.WriteWord(62) || !link.WriteWord(0))
        return 0;
    return ReadIdentityReply(link, identity);
}
