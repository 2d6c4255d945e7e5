// Direct command frames of the document and the trigger prompt.
#include "link/directcmd.h"

#include "link/CComLink.h"
#include "link/framecodes.h"

int MuxChannelWord(int channelIndex)
{
    const int c = channelIndex;
    // For c = 10 this is 11 * 256 + 5 * 16 + 1 = 2897 (0x0B51).
    return (c + 1) * 256 + (7 - c % 8) * 16 + c / 8;
}

int SendDirectFrame(CComLink& link, unsigned code, int word1, int word2, int& reply)
{
    if (!link.Handshake())
        return 0;
    if (!link.WriteWord(static_cast<int>(code)))
        return 0;
    bool sent = true;
    switch (code) {
    case frame::SetMuxSwitch:
        sent = link.WriteWord(1) && link.WriteWord(word1 & 0xFF);
        break;
    case frame::SelectMuxChannel:
        sent = link.WriteWord(1) && link.WriteWord(word1);
        break;
    case frame::SetOutputLine:
        sent = link.WriteWord(2) && link.WriteWord(word1) && link.WriteWord(word2);
        break;
    default:
        // No answer is awaited for other codes, and reply keeps the caller's value.
        return 1;
    }
    if (!sent)
        return 0;
    const int byte = link.ReadByte();
    if (byte < 0)
        return 0;
    // The answer to SetOutputLine must arrive, but its value is dropped and reply stays as the
    // caller left it.
    if (code != frame::SetOutputLine)
        reply = byte;
    return 1;
}

int SendPromptCommand(CComLink& link, int model, unsigned code)
{
    link.m_iModel = model;
    if (!link.Handshake())
        return 0;
    if (!link.WriteWord(static_cast<int>(code)))
        return 0;
    // Only ArmTrigger gets a count word here; if that write fails the result is 0 although the
    // code word was already written.
    if (code == frame::ArmTrigger && !link.WriteWord(0))
        return 0;
    return 1;
}
