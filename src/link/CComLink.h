// The serial-link object: byte-level reads and writes on the shared port and the handshake that
// precedes every command. Every holder (document, run engine, immediate commands, instrument
// dialogs) has its own CComLink; all of them share g_hComPort and g_iLinkOk.
#pragma once

#include <cstdint>

class CComLink
{
public:
    /// The limit of every reply read that the caller gives no limit of its own: an instrument
    /// that has taken a command answers within milliseconds.
    static constexpr int kReplyTimeoutMs = 2000;
    /// Each handshake stage and the write retry end after this long.
    static constexpr int kHandshakeStageMs = 110;
    /// The result of a timed read that ran out of time.
    static constexpr int kTimedOut = 65535;

    CComLink() = default;
    /// Leaves the shared port open.
    ~CComLink() = default;

    /// Opens COM g_iComPort at the speed of g_iBaud: raw 8N1, no flow control, DTR and RTS off,
    /// both directions purged. Shows link error 5 when the port does not open. Sets g_iLinkOk
    /// to 1 on success; 0 otherwise.
    int OpenPort();
    /// The link error codes, named for what they report.
    enum LinkError : int {
        kLinkErrOpenPort = 5,  ///< the port cannot be opened
        kLinkErrPortInUse = 6, ///< the specified port may be in use
        kLinkErrSetupComm = 7, ///< the queue set-up failed
        kLinkErrCommState = 8, ///< the line set-up failed
    };
    /// Beep and the "Error" box of link error code 5..8 (an empty text for other codes); nothing
    /// while m_bShowErrors is 0.
    void ShowLinkError(int code);

    /// Writes the low 8 bits of the byte, retrying a failed write for up to 110 ms. Returns 1
    /// when it was written, 0 when it was dropped.
    int WriteByte(int byte);
    /// Writes both bytes in one write, with the same retry.
    int WriteTwoBytes(int first, int second);
    /// A 16-bit word as two single-byte writes, low byte first, each with its own retry.
    /// Returns 1 when both went out.
    int WriteWord(int value);

    /// Received bytes waiting to be read; 0 when the port is closed or gone.
    int GetQueuedCount();
    /// Waits for input as a reply read does (limit, Stop, link gone); the queued count, 0 when
    /// nothing came.
    int WaitForInput();

    /// The next byte 0..255 when one is queued, else -1; never waits.
    int ReadByteNoWait();
    /// True when no byte can come any more: the port is closed, or it hung up and every byte
    /// received before has been read. A reader that finds nothing queued tells a silent
    /// instrument from a lost one by this.
    bool IsGone() const;
    /// The next byte 0..255, waited for up to m_iReplyTimeoutMs (ended early by the stop flag or
    /// a link that is gone). -1 when none came; m_bReplyFailed is then set, and every later
    /// reply read fails at once until the next handshake.
    int ReadByte();
    /// The next byte 0..255, or 65535 with m_bTimedOut = 1 when ms milliseconds pass first (the
    /// limit is tested before a queued byte is taken, so 0 ms never reads).
    int ReadByteTimeout(unsigned ms);

    /// Unsigned little-endian values of 2, 3, 4, 5 or 6 bytes read with ReadByte, rounded once
    /// to single precision; -1 when a byte did not come (m_bReplyFailed).
    float ReadWord() { return ReadUnsigned(2); }
    float ReadWord24() { return ReadUnsigned(3); }
    float ReadDword() { return ReadUnsigned(4); }
    float ReadWord40() { return ReadUnsigned(5); }
    float ReadWord48() { return ReadUnsigned(6); }
    /// The same widths, each byte read with ReadByteTimeout and the whole limit; 65535 as soon
    /// as one byte times out.
    float ReadWordTimeout(unsigned ms) { return ReadUnsignedTimeout(2, ms); }
    float ReadWord24Timeout(unsigned ms) { return ReadUnsignedTimeout(3, ms); }
    float ReadDwordTimeout(unsigned ms) { return ReadUnsignedTimeout(4, ms); }
    float ReadWord40Timeout(unsigned ms) { return ReadUnsignedTimeout(5, ms); }
    float ReadWord48Timeout(unsigned ms) { return ReadUnsignedTimeout(6, ms); }

    /// Reads the queued bytes, at most capacity of them, in one read; count gets how many
    /// (0 when none is queued). Returns 1, or 0 when the read failed.
    int ReadAvailable(std::uint8_t* buffer, int capacity, int& count);

    /// The per-command handshake: 0x55 and its echo, the code of m_iModel and 0xAA, each
    /// awaited for 110 ms; other bytes are skipped. Returns 1 when the instrument answered.
    /// Sets g_iLinkOk to 1 after the model code and to 0 on failure; never retries, never
    /// reports. Clears m_bReplyFailed: a new command begins.
    int Handshake();

    int m_bShowErrors = 1;
    /// Set by a timed read that ran out of time, cleared at the start of every timed read.
    int m_bTimedOut = 0;
    /// The model whose code the handshake sends; the owner copies its model in first.
    int m_iModel = 1960;
    /// Transfer buffer: byte 0 receives single-byte reads and holds single-byte writes.
    std::uint8_t m_buf[3] = {};

    /// The limit of ReadByte and the untimed multi-byte reads.
    int m_iReplyTimeoutMs = kReplyTimeoutMs;
    /// When set, reply waits drain the message queue and end as soon as the flag is non-zero
    /// (the run engine points it at the Stop flag).
    const int* m_pStopFlag = nullptr;
    /// Set when a reply read got no byte (limit, Stop or link gone); cleared by Handshake.
    int m_bReplyFailed = 0;

private:
    /// Waits until a byte is queued, deadlineMs (monotonic) has passed, the port is gone or the
    /// stop flag is raised. True when a byte is queued.
    bool WaitForByte(std::int64_t deadlineMs);
    bool StopRequested() const { return m_pStopFlag && *m_pStopFlag; }
    int WriteWithRetry(int n);
    float ReadUnsigned(int bytes);
    float ReadUnsignedTimeout(int bytes, unsigned ms);
};

/// The handshake with a sender's retry policy: after a failure up to retries more attempts,
/// each after draining the message queue, sleeping gapMs and draining again; none while the
/// port is closed or gone. Returns the last result. The run engine and the identity query
/// retry kHandshakeRetries times kHandshakeGapMs apart, the immediate commands 5 times 100 ms
/// apart, the document's direct commands not at all.
int HandshakeWithRetries(CComLink& link, int retries, int gapMs);

/// The retry policy of the run engine's handshakes and of the identity query.
inline constexpr int kHandshakeRetries = 10;
inline constexpr int kHandshakeGapMs = 200;
