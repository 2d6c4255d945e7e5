// The instrument's identity: the reply of command 62.
#pragma once

#include <string>

class CComLink;

struct InstrumentIdentity
{
    /// The identity text (up to 16 characters, up to the first zero byte), UTF-8.
    std::string text;
    /// The firmware word, its two bytes exchanged as the instrument sends them.
    int firmwareWord = 0;
};

/// Reads the 26-byte reply of command 62: 16 text bytes, the firmware word, six bytes that are
/// dropped and two more that are taken when they come within 100 ms each. Every byte is
/// awaited within the link's reply limit. Returns 1, or 0 when the reply did not come.
int ReadIdentityReply(CComLink& link, InstrumentIdentity& identity);

/// Command 62 as the run engine sends it (handshake with its 10 retries 200 ms apart, the code
/// and an empty count) and its reply. Returns 1, or 0 when the command was not sent or the
/// reply did not come; the link's model must be set.
int QueryIdentity(CComLink& link, InstrumentIdentity& identity);
