// The byte-stream reading of the instrument: handshakes, frames by their layouts, control bytes,
// garbage, and what silence decides.
#include "FrameParser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using ecinst::FrameParser;
using ecinst::ParseEvent;

namespace {

// One byte and the millisecond at which it arrives.
struct Byte
{
    int value;
    std::int64_t at;
};

// Events written compactly: H handshake, M<code> model code, F<code>:<count>[words] frame,
// C<byte> control, G[bytes] garbage, R[bytes] raw block, I<code>:<count>[words] incomplete.
std::string Render(const ParseEvent& e)
{
    auto list = [](const auto& v) {
        std::string s = "[";
        for (std::size_t i = 0; i < v.size(); ++i)
            s += (i ? "," : "") + std::to_string(v[i]);
        return s + "]";
    };
    switch (e.kind) {
    case ParseEvent::Handshake:
        return "H";
    case ParseEvent::ModelCode:
        return "M" + std::to_string(e.byte);
    case ParseEvent::FrameDone:
        return "F" + std::to_string(e.frame.code) + (e.frame.hasCount ? ":" + std::to_string(e.frame.count) : "")
            + list(e.frame.words);
    case ParseEvent::Control:
        return "C" + std::to_string(e.byte);
    case ParseEvent::Garbage:
        return "G" + list(e.bytes);
    case ParseEvent::Raw:
        return "R" + list(e.bytes);
    case ParseEvent::Incomplete:
        return "I" + std::to_string(e.frame.code) + ":" + std::to_string(e.frame.count) + list(e.frame.words);
    }
    return "?";
}

// Feeds the bytes; bytes of one millisecond come in one read, after which the main loop polls.
// A last poll at endMs.
std::string Parse(FrameParser& parser, const std::vector<Byte>& bytes, std::int64_t endMs)
{
    std::vector<ParseEvent> events;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        parser.Feed(static_cast<std::uint8_t>(bytes[i].value), bytes[i].at, events);
        if (i + 1 == bytes.size() || bytes[i + 1].at != bytes[i].at)
            parser.Poll(bytes[i].at, events);
    }
    parser.Poll(endMs, events);
    std::string out;
    for (const auto& e : events)
        out += (out.empty() ? "" : " ") + Render(e);
    return out;
}

struct ParseCase
{
    const char* what;
    std::vector<Byte> bytes;
    std::int64_t endMs;
    const char* expected;
};

const ParseCase kCases[] = {
    { "handshake and a one-word frame",
      { { 0x55, 0 }, { 7, 1 }, { 3, 2 }, { 0, 2 }, { 1, 2 }, { 0, 2 }, { 0xE8, 2 }, { 0x83, 2 } },
      5,
      "H M7 F3:1[33768]" },
    { "count 0", { { 0x55, 0 }, { 7, 1 }, { 63, 2 }, { 0, 2 }, { 0, 2 }, { 0, 2 } }, 5, "H M7 F63:0[]" },
    { "the run encoder's no-count code is the code word alone",
      { { 0x55, 0 }, { 7, 1 }, { 42, 2 }, { 0, 2 }, { 27, 3 } },
      5,
      "H M7 F42[] C27" },
    { "a code above 145 is the code word alone", { { 0x55, 0 }, { 7, 1 }, { 146, 2 }, { 0, 2 } }, 5, "H M7 F146[]" },
    { "the immediate commands send 37 and 109 with a count",
      { { 0x55, 0 },
        { 0, 1 },
        { 37, 2 },
        { 0, 2 },
        { 0, 2 },
        { 0, 2 },
        { 0x55, 10 },
        { 0, 11 },
        { 109, 12 },
        { 0, 12 },
        { 1, 12 },
        { 0, 12 },
        { 0x71, 12 },
        { 0x09, 12 } },
      20,
      "H M0 F37:0[] H M0 F109:1[2417]" },
    { "0x55 followed at once by 0 is code 85, not a new handshake",
      { { 0x55, 0 }, { 7, 1 }, { 0x55, 2 }, { 0, 2 }, { 1, 2 }, { 0, 2 } },
      400,
      "H M7 I85:1[]" },
    { "a lone 0x55 where a code is expected starts a new handshake",
      { { 0x55, 0 }, { 7, 1 }, { 0x55, 200 }, { 7, 230 }, { 1, 231 }, { 0, 231 }, { 0, 231 }, { 0, 231 } },
      300,
      "H M7 H M7 F1:0[]" },
    { "0x55 in place of the model code starts again", { { 0x55, 0 }, { 0x55, 150 }, { 9, 151 } }, 160, "H H M9" },
    { "control bytes outside frames; garbage gathered between them",
      { { 27, 0 }, { 19, 1 }, { 1, 2 }, { 0xFF, 2 }, { 17, 2 }, { 18, 4 }, { 2, 5 } },
      10,
      "C27 C19 G[1,255] C17 C18 C2" },
    { "garbage before a handshake", { { 0, 0 }, { 0xAA, 0 }, { 0x55, 1 }, { 7, 2 } }, 5, "G[0,170] H M7" },
    { "a frame cut short by silence is dropped; the next byte is read afresh",
      { { 0x55, 0 }, { 7, 1 }, { 3, 2 }, { 0, 2 }, { 1, 2 }, { 0, 2 }, { 0xE8, 2 }, { 27, 600 } },
      700,
      "H M7 I3:1[] C27" },
    { "a count beyond reason is no frame",
      { { 0x55, 0 }, { 7, 1 }, { 3, 2 }, { 0, 2 }, { 0xFF, 2 }, { 0xFF, 2 }, { 27, 3 } },
      5,
      "H M7 I3:65535[] C27" },
    { "137 with its empty count, then alone before a handshake and before silence",
      { { 0x55, 0 },   { 7, 1 },      { 137, 2 },    { 0, 2 },      { 0, 2 },     { 0, 2 },      { 0x55, 10 },
        { 7, 11 },     { 137, 12 },   { 0, 12 },     { 0x55, 20 },  { 7, 21 },    { 137, 22 },   { 0, 22 } },
      400,
      "H M7 F137:0[] H M7 F137[] H M7 F137[]" },
    { "a byte long after the handshake is not a code", { { 0x55, 0 }, { 7, 1 }, { 27, 1500 } }, 1600, "H M7 C27" },
};

} // namespace

TEST(FrameParser, ReadsTheByteStream)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        FrameParser parser;
        EXPECT_EQ(Parse(parser, c.bytes, c.endMs), c.expected);
    }
}

TEST(FrameParser, LoneHandshakeIsDecidedBySilence)
{
    FrameParser parser;
    std::vector<ParseEvent> events;
    parser.Feed(0x55, 0, events);
    parser.Feed(7, 1, events);
    parser.Feed(0x55, 100, events);
    events.clear();
    // Undecided until the window has passed: the main loop must wake for it.
    EXPECT_EQ(parser.NextDeadline(), 100 + FrameParser::kLoneHandshakeMs);
    parser.Poll(100 + FrameParser::kLoneHandshakeMs - 1, events);
    EXPECT_TRUE(events.empty());
    parser.Poll(100 + FrameParser::kLoneHandshakeMs, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ParseEvent::Handshake);
}

TEST(FrameParser, RawBlockTakesAnyBytes)
{
    // After a zero-current request the host sends a bare word; 0x55 and 27 in it are data.
    FrameParser parser;
    parser.ExpectRaw(2, 0);
    EXPECT_EQ(Parse(parser, { { 0x55, 1 }, { 27, 1 }, { 0x55, 2 }, { 7, 3 } }, 5), "R[85,27] H M7");
}

TEST(FrameParser, UntimedRawBlockWaitsForItsFirstByte)
{
    // The host's answer to a point comes after its own wait, long past the frame gap; once begun,
    // silence drops the block as usual.
    FrameParser parser;
    parser.ExpectRaw(1, 0, true);
    EXPECT_EQ(Parse(parser, { { 27, 5000 } }, 5005), "R[27]");
    parser.ExpectRaw(3, 6000, true);
    EXPECT_EQ(Parse(parser, { { 1, 9000 }, { 2, 9001 } }, 9400), "G[1,2]");
}

TEST(FrameParser, OptionalRawBlockBeginsOnlyWithADataByte)
{
    // A table written straight after its command begins with a byte that is no handshake or
    // control byte; a handshake, a control byte or silence leave the stream to be read as usual.
    struct Case
    {
        std::vector<Byte> bytes;
        std::int64_t end;
        const char* events;
    };
    const Case cases[] = {
        { { { 0, 1 }, { 0x80, 1 }, { 0x55, 2 } }, 5, "R[0,128] H" },
        { { { 0x55, 1 }, { 7, 2 } }, 5, "H M7" },
        { { { 27, 1 } }, 5, "C27" },
        { { { 0, 300 }, { 0x80, 300 } }, 900, "G[0,128]" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        FrameParser parser;
        parser.ExpectOptionalRaw(2, 0);
        EXPECT_EQ(Parse(parser, c.bytes, c.end), c.events);
    }
}

TEST(FrameParser, CountsByCode)
{
    EXPECT_EQ(ecinst::ExpectedCounts(10), (std::vector<int>{ 1, 12 }));
    EXPECT_EQ(ecinst::ExpectedCounts(66), (std::vector<int>{ 20 }));
    EXPECT_EQ(ecinst::ExpectedCounts(85), (std::vector<int>{ 152 }));
    EXPECT_TRUE(ecinst::ExpectedCounts(146).empty());
    for (int code : { 36, 37, 44, 45, 66, 108, 109, 114 })
        EXPECT_TRUE(ecinst::HasCountWord(code)) << code;
}

TEST(FrameParser, SurvivesAnyByteSequence)
{
    // Random bytes at random times: every frame that comes out has as many words as its count,
    // and a handshake made afterwards still works.
    std::mt19937 random(7);
    FrameParser parser;
    std::vector<ParseEvent> events;
    std::int64_t t = 0;
    for (int i = 0; i < 200000; ++i) {
        t += random() % 4 == 0 ? random() % 400 : 0;
        const int byte = random() % 3 == 0 ? 0x55 : static_cast<int>(random() % 256);
        parser.Feed(static_cast<std::uint8_t>(byte), t, events);
        if (random() % 8 == 0 && parser.GetState() == FrameParser::State::Idle)
            parser.ExpectRaw(2, t);
        for (const auto& e : events) {
            if (e.kind == ParseEvent::FrameDone && e.frame.hasCount) {
                ASSERT_EQ(static_cast<int>(e.frame.words.size()), e.frame.count);
            }
        }
        events.clear();
    }
    t += 2000;
    parser.Poll(t, events);
    EXPECT_EQ(
        Parse(parser, { { 0x55, t }, { 7, t + 1 }, { 63, t + 2 }, { 0, t + 2 }, { 0, t + 2 }, { 0, t + 2 } }, t + 5),
        "H M7 F63:0[]");
}
