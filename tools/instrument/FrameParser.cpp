// Byte stream -> handshake, model code, frames, control bytes; and the frame layouts by code.
#include "FrameParser.h"

#include <algorithm>

namespace ecinst {

namespace {

// Codes written as the code word alone. The run encoder's list of such codes holds 36, 37, 44, 45,
// 66, 108, 109 and 114 too, but it never sends them; the senders that do (the immediate commands,
// the document's direct commands and the iR test's encoder) write a count, so those eight are read
// with one; so is 110, the program mode, which the firmware update sends with an empty count.
// The stepper controller's panel sends 130, 135, 136 and 140 with a count, the probe-control
// dialogs 79 (6 words; 4 for the Zaber stages) and 137 (an empty count).
constexpr int kNoCountCodes[] = { 42,  52,  54,  104, 105, 106, 107, 113, 115, 119,
                                  124, 125, 127, 129, 138, 143 };

// Codes that come with a count from one sender and as the code word alone from another: 137, with
// an empty count from the probe-control dialogs and alone from the document's command sender. A
// handshake or silence where the count would begin ends such a frame without one.
constexpr int kOptionalCountCodes[] = { 137 };

bool HasOptionalCount(int code)
{
    return std::find(std::begin(kOptionalCountCodes), std::end(kOptionalCountCodes), code)
        != std::end(kOptionalCountCodes);
}

// Codes above this carry no count.
constexpr int kLastCountedCode = 145;

struct CountRow
{
    int count;
    std::vector<int> codes;
};

// The counts each code arrives with. A code in two rows is sent by two encoders with their own
// layouts (10, 59).
const std::vector<CountRow>& CountRows()
{
    // Built on the first call and shared afterwards. The same count may head several rows, since
    // lookups scan every row instead of stopping at a match.
    static const std::vector<CountRow> rows = {
        { 0, { 1, 2, 31, 32, 35, 37, 38, 39, 41, 47, 48, 49, 50, 59, 62, 63, 65, 67, 97, 101, 102, 110, 137, 139, 144 } },
        { 1, { 0,  3,   4,   10,  11,  12,  33,  34,  40,  46,  57,  63,  64,  65,  74,  77,  83,  84,  86,  87,
               91, 92, 93, 94, 95, 96, 103, 108, 109, 116, 117, 118, 120, 121, 130, 134, 135, 136, 141, 142, 145 } },
        { 2, { 5, 7, 9, 36, 64, 89, 111, 112, 114, 126 } },
        { 3, { 6, 8, 23, 122, 123 } },
        { 4, { 23, 43, 79 } },
        { 5, { 14, 90 } },
        { 6, { 79, 131, 133 } },
        { 7, { 44, 45, 98, 128 } },
        { 8, { 78, 140 } },
        { 9, { 73, 132 } },
        { 10, { 25 } },
        { 12, { 10 } },
        { 13, { 53, 58, 59 } },
        { 17, { 100 } },
        { 20, { 66 } },
        { 21, { 99 } },
        { 25, { 75 } },
        { 30, { 80 } },
        { 37, { 13, 15, 16, 17, 18, 19, 20, 21, 22, 24, 26, 27, 28, 29, 30, 51, 55, 56, 61, 68, 72 } },
        { 43, { 76 } },
        { 56, { 69, 70, 71 } },
        { 152, { 81, 82, 85, 88 } },
        // The inchworm dialog's layouts.
        { 0, { 14, 15, 99 } },
        { 1, { 8, 49, 50, 51, 52, 73, 75 } },
        { 2, { 6, 63 } },
        { 5, { 76, 77, 78 } },
        { 12, { 70, 71, 72 } },
    };
    return rows;
}

} // namespace

bool IsControlByte(std::uint8_t byte)
{
    return byte == kControlZeroCurrent || byte == kControlResume || byte == kControlReverse || byte == kControlPause
        || byte == kControlStop;
}

const char* ControlByteName(std::uint8_t byte)
{
    switch (byte) {
    case kControlZeroCurrent:
        return "zero-current";
    case kControlResume:
        return "resume";
    case kControlReverse:
        return "reverse";
    case kControlPause:
        return "pause";
    case kControlStop:
        return "stop";
    default:
        return "unknown";
    }
}

bool HasCountWord(int code)
{
    // Codes outside 0..145 are treated as a bare code word, so an unknown code ends its frame at
    // once instead of waiting for a count.
    if (code < 0 || code > kLastCountedCode)
        return false;
    return std::find(std::begin(kNoCountCodes), std::end(kNoCountCodes), code) == std::end(kNoCountCodes);
}

// Counts come in row order, not sorted: code 10 gives 1 then 12, code 14 gives 5 then 0. A code in
// no row, such as 42, gives an empty list.
std::vector<int> ExpectedCounts(int code)
{
    std::vector<int> counts;
    for (const auto& row : CountRows()) {
        if (std::find(row.codes.begin(), row.codes.end(), code) != row.codes.end())
            counts.push_back(row.count);
    }
    return counts;
}

void FrameParser::Feed(std::uint8_t byte, std::int64_t nowMs, std::vector<ParseEvent>& out)
{
    // Time-outs are settled against the previous byte's time, before m_lastByte moves on.
    // Otherwise a byte arriving after a long silence would be joined to the frame that the silence
    // had already ended.
    Settle(nowMs, out);
    // This expiry is silent, so it is checked only when a byte comes and needs no deadline of its
    // own. At exactly 1000 ms the byte still starts a code; at 1001 ms it is read as idle input.
    if (m_state == State::AwaitCode && nowMs - m_since > kCodeWaitMs)
        m_state = State::Idle;
    m_lastByte = nowMs;

    switch (m_state) {
    case State::Idle:
        FeedIdle(byte, out);
        // FeedIdle gets no clock, so its callers stamp the new state's start.
        if (m_state == State::AwaitModel)
            m_since = nowMs;
        return;
    case State::AwaitModel: {
        // Gathered stray bytes go out before any newer event, which keeps the events in stream
        // order.
        FlushGarbage(out);
        // 0x55 is no model code: a host whose echo came too late starts again.
        if (byte == kHandshakeByte) {
            out.push_back(ParseEvent(ParseEvent::Handshake));
            m_since = nowMs;
            return;
        }
        ParseEvent e(ParseEvent::ModelCode);
        e.byte = byte;
        out.push_back(e);
        m_state = State::AwaitCode;
        m_since = nowMs;
        return;
    }
    case State::AwaitCode:
        if (byte == kHandshakeByte) {
            // Nothing is reported yet: the next byte makes this a code word, or Settle turns it
            // into a handshake after 20 ms of silence.
            m_state = State::LoneHandshake;
            m_since = nowMs;
            return;
        }
        BeginCode(byte, nowMs);
        return;
    case State::LoneHandshake:
        // A second byte right behind the 0x55: the code word of code 0x??55.
        BeginCode(kHandshakeByte, nowMs);
        // The waiting 0x55 is the low byte and this one the high byte: 0x55 then 0x00 gives code
        // 85. The partial flag must be cleared here, or the first count byte would be taken as a
        // high byte.
        m_frame.code = kHandshakeByte | (byte << 8);
        m_havePartial = false;
        CodeComplete(out);
        return;
    case State::Code:
        // Low byte first: 0x89 then 0x00 gives code 137.
        m_frame.code = m_partial | (byte << 8);
        m_havePartial = false;
        CodeComplete(out);
        return;
    case State::Count: {
        // Only a 0x55 at the start of the count counts as a new handshake; after one count byte it
        // is simply the high byte. The waiting frame is emitted first, which leaves the parser
        // idle, and then the same byte is read again as idle input.
        if (!m_havePartial && byte == kHandshakeByte && HasOptionalCount(m_frame.code)) {
            EndAwaitedCount(out);
            FeedIdle(byte, out);
            if (m_state == State::AwaitModel)
                m_since = nowMs;
            return;
        }
        std::uint16_t count = 0;
        if (!TakeWordByte(byte, count))
            return;
        m_frame.count = count;
        // A count of 512 is still accepted. At 513 the frame goes out as Incomplete without words,
        // and the bytes that follow are read as idle input.
        if (m_frame.count > kMaxCount) {
            EmitFrame(ParseEvent::Incomplete, out);
            return;
        }
        // An empty frame must end here, because the Words state checks for completion only after
        // storing a word.
        if (m_frame.count == 0)
            EmitFrame(ParseEvent::FrameDone, out);
        else
            m_state = State::Words;
        return;
    }
    case State::Words: {
        std::uint16_t word = 0;
        if (!TakeWordByte(byte, word))
            return;
        m_frame.words.push_back(word);
        if (static_cast<int>(m_frame.words.size()) == m_frame.count)
            EmitFrame(ParseEvent::FrameDone, out);
        return;
    }
    case State::MaybeRaw:
        // A block that may be absent cannot begin with 0x55 or a control byte, since such a byte
        // is taken as ordinary input and the block is given up.
        if (byte == kHandshakeByte || IsControlByte(byte)) {
            m_state = State::Idle;
            FeedIdle(byte, out);
            if (m_state == State::AwaitModel)
                m_since = nowMs;
            return;
        }
        // From the second byte on, values no longer matter: 0x55 and control bytes are plain data
        // inside the block.
        m_state = State::Raw;
        [[fallthrough]];
    case State::Raw:
        m_raw.push_back(byte);
        if (static_cast<int>(m_raw.size()) == m_rawWanted) {
            FlushGarbage(out);
            ParseEvent e(ParseEvent::Raw);
            e.bytes = std::move(m_raw);
            out.push_back(std::move(e));
            // A moved-from vector has no guaranteed contents, so it is cleared before the next
            // block is gathered.
            m_raw.clear();
            m_state = State::Idle;
        }
        return;
    }
}

bool FrameParser::TakeWordByte(std::uint8_t byte, std::uint16_t& word)
{
    if (!m_havePartial) {
        m_partial = byte;
        m_havePartial = true;
        return false;
    }
    m_havePartial = false;
    // The bytes 0x34 and 0x12 give the word 0x1234.
    word = static_cast<std::uint16_t>(m_partial | (byte << 8));
    return true;
}

void FrameParser::FeedIdle(std::uint8_t byte, std::vector<ParseEvent>& out)
{
    if (byte == kHandshakeByte) {
        FlushGarbage(out);
        out.push_back(ParseEvent(ParseEvent::Handshake));
        m_state = State::AwaitModel;
        return;
    }
    if (IsControlByte(byte)) {
        FlushGarbage(out);
        ParseEvent e(ParseEvent::Control);
        e.byte = byte;
        out.push_back(e);
        return;
    }
    // Stray bytes are held so that a burst becomes one Garbage event, handed out by the next Poll
    // or ahead of the next event.
    m_garbage.push_back(byte);
}

void FrameParser::BeginCode(std::uint8_t low, std::int64_t nowMs)
{
    // Starting from a fresh Frame keeps words or a count of an abandoned frame out of this one.
    m_frame = Frame{};
    m_partial = low;
    m_havePartial = true;
    m_state = State::Code;
    m_since = nowMs;
}

void FrameParser::CodeComplete(std::vector<ParseEvent>& out)
{
    // Codes added through CountCode can only gain a count word; the list cannot take one away from
    // a code that has it by default.
    m_frame.hasCount = HasCountWord(m_frame.code)
        || std::find(m_countedCodes.begin(), m_countedCodes.end(), m_frame.code) != m_countedCodes.end();
    if (m_frame.hasCount)
        m_state = State::Count;
    else
        EmitFrame(ParseEvent::FrameDone, out);
}

// Every frame, whole or cut short, leaves through here, and the parser returns to Idle. The next
// frame therefore needs a handshake of its own.
void FrameParser::EmitFrame(ParseEvent::Kind kind, std::vector<ParseEvent>& out)
{
    FlushGarbage(out);
    ParseEvent e(kind);
    e.frame = std::move(m_frame);
    out.push_back(std::move(e));
    m_frame = Frame{};
    m_havePartial = false;
    m_state = State::Idle;
}

void FrameParser::FlushGarbage(std::vector<ParseEvent>& out)
{
    if (m_garbage.empty())
        return;
    ParseEvent e(ParseEvent::Garbage);
    e.bytes = std::move(m_garbage);
    out.push_back(std::move(e));
    m_garbage.clear();
}

void FrameParser::EndAwaitedCount(std::vector<ParseEvent>& out)
{
    // Does nothing in any other state or once half the count has arrived, so it may be called
    // without checking the state first.
    if (m_state != State::Count || m_havePartial || !HasOptionalCount(m_frame.code))
        return;
    // Tells a frame sent without a count from one sent with an empty count; both have count 0.
    m_frame.hasCount = false;
    EmitFrame(ParseEvent::FrameDone, out);
}

void FrameParser::Poll(std::int64_t nowMs, std::vector<ParseEvent>& out)
{
    // Settling comes first, so that a frame or handshake decided now is followed by a flush in the
    // same call.
    Settle(nowMs, out);
    FlushGarbage(out);
}

void FrameParser::Settle(std::int64_t nowMs, std::vector<ParseEvent>& out)
{
    switch (m_state) {
    case State::LoneHandshake:
        if (nowMs - m_since >= kLoneHandshakeMs) {
            FlushGarbage(out);
            out.push_back(ParseEvent(ParseEvent::Handshake));
            m_state = State::AwaitModel;
            // The handshake is dated to the moment the wait ran out, not to the poll: a 0x55 at
            // 1000 ms gives 1020 even when Poll runs at 1035.
            m_since = m_since + kLoneHandshakeMs;
        }
        return;
    case State::Code:
    case State::Count:
    case State::Words:
        // The gap runs from the last byte, not from the frame's start, so a long frame may take
        // any time as long as its bytes keep coming.
        if (nowMs - m_lastByte < kFrameGapMs)
            return;
        // A code 137 still waiting for its count ends here as a whole frame and leaves the state
        // Idle; only what remains unfinished is reported as Incomplete.
        EndAwaitedCount(out);
        if (m_state != State::Idle)
            EmitFrame(ParseEvent::Incomplete, out);
        return;
    case State::MaybeRaw:
        if (nowMs - m_since >= kFrameGapMs)
            m_state = State::Idle;
        return;
    case State::Raw:
        // An untimed block has no time-out until its first byte is in.
        if (m_rawUntimed && m_raw.empty())
            return;
        if (nowMs - m_lastByte >= kFrameGapMs) {
            // Older stray bytes go out as their own event, so the broken block is not mixed with
            // them. It takes their place in m_garbage and is flushed below.
            FlushGarbage(out);
            m_garbage = std::move(m_raw);
            m_raw.clear();
            m_state = State::Idle;
            FlushGarbage(out);
        }
        return;
    default:
        return;
    }
}

std::int64_t FrameParser::NextDeadline() const
{
    // This time is already past or present, so a caller polls without delay and the stray bytes
    // are not held back by a longer time-out.
    if (!m_garbage.empty())
        return m_lastByte;
    switch (m_state) {
    case State::LoneHandshake:
        return m_since + kLoneHandshakeMs;
    case State::Code:
    case State::Count:
    case State::Words:
        return m_lastByte + kFrameGapMs;
    case State::Raw:
        return m_rawUntimed && m_raw.empty() ? -1 : m_lastByte + kFrameGapMs;
    case State::MaybeRaw:
        return m_since + kFrameGapMs;
    default:
        // Idle and AwaitModel have no time-out, and the end of AwaitCode is noticed by the next
        // Feed.
        return -1;
    }
}

void FrameParser::Reset()
{
    // Pending garbage and the codes added with CountCode survive: the former is still to be
    // reported, the latter is a setting and not part of the stream's state.
    m_state = State::Idle;
    m_frame = Frame{};
    m_havePartial = false;
    m_raw.clear();
    m_rawWanted = 0;
    m_rawUntimed = false;
}

void FrameParser::ExpectRaw(int n, std::int64_t nowMs, bool untimed)
{
    // A half-read frame is dropped here without an event. With n of zero or less the parser is
    // simply left idle.
    Reset();
    if (n <= 0)
        return;
    m_rawWanted = n;
    m_rawUntimed = untimed;
    m_state = State::Raw;
    // Starts the silence clock at the request, so a timed block must begin within 250 ms; an older
    // byte time could end it at once.
    m_lastByte = nowMs;
}

void FrameParser::ExpectOptionalRaw(int n, std::int64_t nowMs)
{
    // Sets the length and clears older state, then the state is changed to MaybeRaw. Its window
    // runs from m_since, and Settle closes it without an event if no byte comes.
    ExpectRaw(n, nowMs);
    if (n > 0) {
        m_state = State::MaybeRaw;
        m_since = nowMs;
    }
}

} // namespace ecinst
