// The short command frames that other senders than the immediate-command object write: the
// document's direct commands (multiplexer and output lines) and the trigger prompt's command.
#pragma once

class CComLink;

/// The word of command 109 for channel index c = 0..63 (channel c + 1): the channel number in
/// the high byte, 7 - c mod 8 and c div 8 in the upper and lower half of the low byte.
int MuxChannelWord(int channelIndex);

/// One direct command on link (its model already set): one handshake without retries, the code
/// word and, by code, 108: count 1 and the low byte of word1; 109: count 1 and word1; 114:
/// count 2, word1 and word2; other codes nothing more. 108, 109 and 114 answer one byte, read
/// within the link's reply limit; reply gets it for 108 and 109. Returns 1 when the command
/// went out and its reply came, 0 otherwise (nothing is read after a command that was not sent).
int SendDirectFrame(CComLink& link, unsigned code, int word1, int word2, int& reply);

/// The trigger prompt's command on link: the handshake with model and, when it was answered,
/// the code word; code 101 is followed by an empty count word. Returns 1 when it was sent.
int SendPromptCommand(CComLink& link, int model, unsigned code);
