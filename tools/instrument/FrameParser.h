// The instrument's reading of the byte stream from the host: handshake bytes, model codes, command
// frames {code, count, words}, bare control bytes and raw blocks. Incremental and robust to any
// byte sequence; silence decides what bytes alone cannot (a lone 0x55, a frame cut short).
#pragma once

#include <cstdint>
#include <vector>

namespace ecinst {

constexpr std::uint8_t kHandshakeByte = 0x55;
constexpr std::uint8_t kHandshakeAccepted = 0xAA;

/// Single bytes that the host writes outside any frame and without a handshake.
enum ControlByte : std::uint8_t {
    kControlZeroCurrent = 2,
    kControlResume = 17,
    kControlReverse = 18,
    kControlPause = 19,
    kControlStop = 27,
};

bool IsControlByte(std::uint8_t byte);
const char* ControlByteName(std::uint8_t byte);

/// Whether a count word follows the code word of this command.
bool HasCountWord(int code);
/// The counts the host sends with this code (several where two encoders share a code); empty
/// when the code is not known.
std::vector<int> ExpectedCounts(int code);

struct Frame
{
    int code = 0;
    int count = 0;
    bool hasCount = false;
    std::vector<std::uint16_t> words;
};

struct ParseEvent
{
    enum Kind {
        Handshake,  ///< 0x55 where a handshake may begin: echo it
        ModelCode,  ///< the byte after the echo; `byte`
        FrameDone,  ///< a whole frame; `frame`
        Control,    ///< a control byte; `byte`
        Raw,        ///< a raw block asked for by ExpectRaw; `bytes`
        Garbage,    ///< bytes that belong to nothing; `bytes`
        Incomplete, ///< a frame cut short by silence or a count beyond reason; `frame` so far
    };
    explicit ParseEvent(Kind k)
        : kind(k)
    { }
    Kind kind;
    std::uint8_t byte = 0;
    Frame frame;
    std::vector<std::uint8_t> bytes;
};

class FrameParser
{
public:
    /// A 0x55 in place of a command code stays undecided this long: a second byte within it makes
    /// the code word 0x??55 (code 85), silence makes it a new handshake.
    static constexpr std::int64_t kLoneHandshakeMs = 20;
    /// Silence inside a frame or a raw block after which the part received is dropped; the host
    /// writes a frame without pauses.
    static constexpr std::int64_t kFrameGapMs = 250;
    /// After the handshake the host writes the code at once; a byte that comes later than this
    /// is read as if no handshake had been made (a control byte, a new handshake, garbage).
    static constexpr std::int64_t kCodeWaitMs = 1000;
    /// Counts above this are not frames (the longest layout has 152 words).
    static constexpr int kMaxCount = 512;

    enum class State { Idle, AwaitModel, AwaitCode, LoneHandshake, Code, Count, Words, Raw, MaybeRaw };

    /// Reads one byte received at nowMs; the events it completes are appended to out.
    void Feed(std::uint8_t byte, std::int64_t nowMs, std::vector<ParseEvent>& out);
    /// Settles what silence up to nowMs decides, and hands out pending garbage.
    void Poll(std::int64_t nowMs, std::vector<ParseEvent>& out);
    /// Time at which Poll next has something to settle, or -1.
    std::int64_t NextDeadline() const;

    /// Forgets any half-read handshake, frame or block (a refused model code, a closed link).
    void Reset();
    /// A frame whose count may be left out (137) and is still awaited ends here without one: the
    /// host that sent it has gone.
    void EndAwaitedCount(std::vector<ParseEvent>& out);
    /// The next n bytes form one raw block (the bare word after a zero-current request, a table
    /// after its header). An untimed block waits for its first byte as long as it takes (the
    /// host's answer to a point, sent after its own wait); once begun, silence drops it as usual.
    void ExpectRaw(int n, std::int64_t nowMs, bool untimed = false);
    /// A raw block of n bytes that may follow at once: it begins only when the next byte comes
    /// within kFrameGapMs and is neither a handshake nor a control byte (a table written straight
    /// after its command); any other byte is read as usual.
    void ExpectOptionalRaw(int n, std::int64_t nowMs);

    State GetState() const { return m_state; }
    /// Reads this code with a count word although it is sent without one elsewhere (a service
    /// dialog whose encoder writes one).
    void CountCode(int code) { m_countedCodes.push_back(code); }

private:
    /// Settles the time-outs; Poll also hands out garbage, Feed lets it gather.
    void Settle(std::int64_t nowMs, std::vector<ParseEvent>& out);
    /// Pairs bytes into little-endian words: true with the word when byte completes one.
    bool TakeWordByte(std::uint8_t byte, std::uint16_t& word);
    void FeedIdle(std::uint8_t byte, std::vector<ParseEvent>& out);
    void BeginCode(std::uint8_t low, std::int64_t nowMs);
    void CodeComplete(std::vector<ParseEvent>& out);
    void EmitFrame(ParseEvent::Kind kind, std::vector<ParseEvent>& out);
    void FlushGarbage(std::vector<ParseEvent>& out);

    State m_state = State::Idle;
    std::int64_t m_since = 0; // time of the byte that entered the present state
    std::int64_t m_lastByte = 0;
    std::uint8_t m_partial = 0; // low byte of a word being read
    bool m_havePartial = false;
    Frame m_frame;
    int m_rawWanted = 0;
    bool m_rawUntimed = false;
    std::vector<std::uint8_t> m_raw;
    std::vector<std::uint8_t> m_garbage;
    std::vector<int> m_countedCodes;
};

} // namespace ecinst
