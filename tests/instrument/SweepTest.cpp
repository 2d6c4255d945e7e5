// The sweep of start frame 13: the potential schedule, the replies of every read mode, their
// pacing, the buffered modes, pause, reverse and stop; then end to end on the terminal.
#include "programs/Sweep.h"

#include "HostEnd.h"
#include "InstrumentFrames.h"
#include "InstrumentState.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using ecinst::InstrumentConfig;
using ecinst::InstrumentState;
using insttest::MakeFrame;
using Bytes = std::vector<std::uint8_t>;

namespace {

using insttest::kOhms;

constexpr int kRange = 6; // 1e-6 A/V

// What the host puts in the 37 words of frame 13 for a sweep.
struct SweepFrame
{
    int mode = 4;
    double tickSeconds = 0.001;
    std::uint16_t initWord = 32768;
    std::uint32_t points = 0;
    std::uint16_t first = 0;
    std::uint16_t full = 0;
    std::uint16_t perUnit = 10;
    std::uint16_t countLow = 1;
    std::uint16_t countHigh = 0;
    int segments = 2;
    bool upward = true;
    std::uint16_t divider = 0;
    bool ir = false;

    std::vector<std::uint16_t> Words() const
    {
        std::vector<std::uint16_t> w(37, 0);
        w[0] = initWord;
        w[1] = 32768;
        w[7] = kRange;
        // The sampling timer in 10 ns ticks: mode 0 alone, or mode 2 with a multiplier.
        const auto ticks = static_cast<std::uint64_t>(std::llround(tickSeconds * 1e8));
        const std::uint64_t mult = ticks <= 65535 ? 1 : (ticks + 65534) / 65535;
        w[9] = static_cast<std::uint16_t>(65536 - ticks / mult);
        w[10] = mult == 1 ? 0 : 2;
        w[11] = static_cast<std::uint16_t>(mult);
        w[15] = static_cast<std::uint16_t>(points & 0xFFFF);
        w[16] = static_cast<std::uint16_t>(points >> 16);
        w[17] = first;
        w[18] = full;
        w[19] = static_cast<std::uint16_t>(mode);
        w[20] = perUnit;
        w[21] = countLow;
        w[22] = countHigh;
        w[24] = static_cast<std::uint16_t>(segments);
        w[25] = upward ? 1 : 0;
        w[28] = divider;
        w[33] = ir ? 1 : 0;
        return w;
    }
};

std::unique_ptr<InstrumentState> MakeStateSweep(const char* cell = "resistor", double speed = 1.0)
{
    ecinst::CellParams p;
    p.r = kOhms;
    InstrumentConfig config;
    config.speed = speed;
    auto s = std::make_unique<InstrumentState>(ecinst::MakeCell(cell, p), config);
    s->Apply(MakeFrame(74, { 1 }), 0); // 0.1 mV steps
    s->Apply(MakeFrame(2, {}), 0);
    return s;
}

// A reply as the host reads it: the value R of its read mode, the range byte and the iR word.
struct Reply
{
    double code; // A/D code, the mean of a sum
    int range = kRange;
    int irWord = -1;
};

std::vector<Reply> Decode(const Bytes& b, int mode, bool ir, double samples)
{
    std::vector<Reply> out;
    std::size_t at = 0;
    const bool irWord = ir && (mode == 4 || mode == 5 || mode == 6 || mode == 14);
    const int valueBytes = mode == 4 ? 4 : (mode == 5 || mode == 6) ? 5 : 2;
    const std::size_t size = (mode == 14 ? 1 : 0) + (irWord ? 2 : 0) + valueBytes;
    while (at + size <= b.size()) {
        Reply r{};
        if (mode == 14)
            r.range = b[at++];
        if (irWord) {
            r.irWord = static_cast<int>(insttest::LittleEndianAt(b, at, 2));
            at += 2;
        }
        const double value = static_cast<double>(insttest::LittleEndianAt(b, at, valueBytes));
        r.code = valueBytes == 2 ? value : value / samples;
        at += valueBytes;
        out.push_back(r);
    }
    EXPECT_EQ(at, b.size()) << "bytes left over";
    return out;
}

// The current the host reads from a code: converter volts -> amperes, anodic positive.
double Amps(const Reply& r)
{
    const double volts = (r.code - 32768) * 10 / 32768;
    return -volts * std::pow(10.0, -r.range);
}

// The triangle the host expects: Init E, then d per point, reflected at the vertices.
double Expected(double init, double low, double high, double d, bool up, int k)
{
    double e = init;
    for (int i = 0; i < k; ++i) {
        e += up ? d : -d;
        if (e > high + 1e-9) {
            e = high - (e - high);
            up = false;
        } else if (e < low - 1e-9) {
            e = low + (low - e);
            up = true;
        }
    }
    return e;
}

struct ModeCase
{
    const char* what;
    SweepFrame frame;
    double samples;       // conversions behind one reply value
    int replies;          // replies in all
    double firstE;        // potential of the first reply (V)
    double stepE;         // potential between replies (V)
    double lastMs;        // run time by which all have come
    int stepsPerTick = 0; // fast scans: command 14 first
};

// Init E 0, vertices +-50 mV; 0.1 V/s is a 1 ms tick of 0.1 mV.
const ModeCase kModes[] = {
    { "mode 3: one code a millivolt", { 3, 0.001, 32768, 0, 50, 100, 10, 1, 2 }, 1, 150, 0.0, 0.001, 1500 },
    { "mode 4: a 32-bit sum, the end read once more", { 4, 0.001, 32768, 0, 50, 100, 10, 100, 0 }, 1000, 151, 0.0, 0.001, 1510 },
    { "mode 4 with the iR word",
      { 4, 0.001, 32768, 0, 50, 100, 10, 100, 0, 2, true, 0, true },
      1000,
      151,
      0.0,
      0.001,
      1510 },
    { "mode 5: a 40-bit sum", { 5, 0.001, 32768, 0, 50, 100, 10, 7000, 1 }, 10 * 72536.0, 151, 0.0, 0.001, 1510 },
    { "mode 6: a reply every DAC step", { 6, 0.01, 32768, 0, 500, 1000, 10, 3000, 0 }, 3000, 1500, 0.0, 0.0001, 15000 },
    { "mode 14: range byte and mean code", { 14, 0.001, 32768, 0, 50, 100, 10, 512, 9 }, 1, 151, 0.0, 0.001, 1510 },
    { "mode 1, 2 mV points sent after the sweep",
      { 1, 0.0001, 32768, 75, 50, 100, 10, 2, 6 },
      1,
      75,
      0.002,
      0.002,
      150 },
    { "mode 1 above 25 V/s: lengths in DAC steps",
      { 1, 0.00001, 32768, 150, 500, 1000, 10, 1, 0 },
      1,
      150,
      0.0,
      0.001,
      15 },
    // 2000 V/s: 4 steps a tick of the 5 MHz clock, a 2 mV point every 5 ticks.
    { "mode 0: the fast clock of command 14",
      { 0, 0.0, 32768, 75, 125, 250, 5, 25, 50, 2, true, 10 },
      1,
      75,
      0.002,
      0.002,
      1,
      4 },
};

} // namespace

TEST(Sweep, EveryReadModeReportsTheCellAlongTheTriangle)
{
    for (const auto& c : kModes) {
        SCOPED_TRACE(c.what);
        auto s = MakeStateSweep();
        if (c.stepsPerTick != 0) {
            const auto ready =
                s->Apply(MakeFrame(14, { 32768, static_cast<std::uint16_t>(c.stepsPerTick), 125, 250, 1 }), 1000);
            EXPECT_EQ(ready.reply, Bytes{ 0 });
        }
        ASSERT_TRUE(s->Apply(MakeFrame(13, c.frame.Words()), 1000).handled);
        ASSERT_TRUE(s->RunningProgram());
        const auto* sweep = static_cast<const ecinst::Sweep*>(s->RunningProgram());
        EXPECT_EQ(sweep->Replies(), c.replies);
        EXPECT_NEAR(sweep->HighVertex() * 0.0001, 0.05, 1e-12);
        EXPECT_NEAR(sweep->LowVertex() * 0.0001, -0.05, 1e-12);

        Bytes bytes = insttest::ProduceFrom(*s, 1000, 1000 + static_cast<std::int64_t>(c.lastMs) + 2);
        const auto replies = Decode(bytes, c.frame.mode, c.frame.ir, c.samples);
        ASSERT_EQ(replies.size(), static_cast<std::size_t>(c.replies));
        // Points after the sweep start one interval on from Init E.
        const int shift = c.firstE != 0 ? 1 : 0;
        const bool oneCode = c.frame.mode <= 3 || c.frame.mode == 14;
        for (int k = 0; k < c.replies; k += 7) {
            const double want = Expected(0.0, -0.05, 0.05, c.stepE, true, k + shift) / kOhms;
            // A 16-bit code resolves 10 V / 32768 on its range; sums far finer.
            const double tol = (oneCode ? 0.51 : 0.01) * 10.0 / 32768 * std::pow(10.0, -replies[k].range);
            EXPECT_NEAR(Amps(replies[k]), want, tol) << k;
            // The automatic range keeps the reading within 5 V.
            // The iR word: (w - 32768) x 10.256 / 32768 / 16 volts, here i x 1 MOhm.
            if (c.frame.ir) {
                EXPECT_NEAR((replies[k].irWord - 32768) * 10.256 / 32768 / 16, want * kOhms, 2e-5);
            }
            if (c.frame.mode == 14) {
                EXPECT_LE(std::fabs(want) / std::pow(10.0, -replies[k].range), 5.0 + 1e-9);
            }
        }
        // Done: the program has ended, holding the last potential.
        s->Produce(1000 + static_cast<std::int64_t>(c.lastMs) + 50, bytes);
        EXPECT_EQ(s->RunningProgram(), nullptr);
    }
}

TEST(Sweep, PacedPausedReversedAndStopped)
{
    // Mode 4 at 0.1 V/s: a reply every 10 ms; +50 mV, then down to -50 mV.
    SweepFrame f;
    f.first = 50;
    f.full = 100;
    f.countLow = 100;
    auto s = MakeStateSweep();
    ASSERT_TRUE(s->Apply(MakeFrame(13, f.Words()), 1000).handled);
    auto replies = [&](std::int64_t fromMs, std::int64_t toMs) {
        return Decode(insttest::ProduceFrom(*s, fromMs, toMs), 4, false, 1000);
    };
    // A reply leaves once its millivolt has been swept, not before.
    auto got = replies(1000, 1505);
    EXPECT_EQ(got.size(), 50u);
    // Run time 505 ms: 5 steps down from the upper vertex.
    EXPECT_NEAR(s->AppliedPotential(1505), 0.0495, 1e-9);

    // Paused, the sweep holds its potential and sends nothing; the pause does not count.
    s->Control(ecinst::kControlPause, 1505);
    EXPECT_TRUE(replies(1506, 1900).empty());
    EXPECT_NEAR(s->AppliedPotential(1900), 0.0495, 1e-9);
    s->Control(ecinst::kControlResume, 1900);
    got = replies(1901, 2000);
    ASSERT_EQ(got.size(), 10u);
    // Reply 59 was taken 59 mV along the triangle: at 41 mV on the way down.
    EXPECT_NEAR(Amps(got.back()), 0.041 / kOhms, 1e-11);

    // Run time 605 ms: at 39.5 mV going down; 18 turns it back up from there. Reply 60 was
    // taken before the turn (40 mV), reply 69 after it (39.5 + 8.5 mV).
    s->Control(ecinst::kControlReverse, 2000);
    got = replies(2001, 2100);
    ASSERT_EQ(got.size(), 10u);
    EXPECT_NEAR(Amps(got.front()), 0.040 / kOhms, 1e-11);
    EXPECT_NEAR(Amps(got.back()), 0.048 / kOhms, 1e-11);
    // Past the upper vertex it turns down again: reply 79 at 39.5 + 18.5 mV, folded at 50 mV.
    got = replies(2101, 2200);
    EXPECT_NEAR(Amps(got.back()), 0.042 / kOhms, 1e-11);

    // Paused, 18 turns the sweep and lets it go on (the host sends no 17 then).
    s->Control(ecinst::kControlPause, 2200);
    s->Control(ecinst::kControlReverse, 2300);
    EXPECT_FALSE(s->Paused());
    // At 40.5 mV going down: reply 82 is taken at 42 mV instead of 39 mV.
    got = replies(2301, 2330);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NEAR(Amps(got.back()), 0.042 / kOhms, 1e-11);

    // ESC ends it at once: nothing more comes, and the potential stays where it was.
    const double held = s->AppliedPotential(2335);
    s->Control(ecinst::kControlStop, 2335);
    EXPECT_EQ(s->RunningProgram(), nullptr);
    EXPECT_TRUE(replies(2336, 4000).empty());
    EXPECT_DOUBLE_EQ(s->AppliedPotential(4000), held);

    // Sent after the sweep (mode 1): nothing comes while it runs.
    SweepFrame b;
    b.mode = 1;
    b.tickSeconds = 0.0001;
    b.points = 150;
    b.first = 50;
    b.full = 100;
    b.countLow = 1;
    b.countHigh = 6;
    ASSERT_TRUE(s->Apply(MakeFrame(13, b.Words()), 5000).handled);
    EXPECT_TRUE(insttest::ProduceFrom(*s, 5000, 5148).empty());
    EXPECT_EQ(insttest::ProduceFrom(*s, 5149, 5151).size(), 300u);
}

TEST(Sweep, PausedOverTheRedoxCellTheDiffusionGoesOn)
{
    // 1 s at rest at 0 V, then 0.1 V/s towards 0.5 V (E0 0.2 V), paused 3 s at 223.5 mV: the
    // cell goes on depleting while the potential is held, so the first reply after Resume is a
    // third of the last one before; the replies follow the finite-difference solution of the
    // same program.
    SweepFrame f;
    f.first = 500;
    f.full = 1000;
    f.segments = 1;
    f.countLow = 100;
    auto s = MakeStateSweep("redox");
    ASSERT_TRUE(s->Apply(MakeFrame(13, f.Words()), 1000).handled);
    Bytes bytes = insttest::ProduceFrom(*s, 1000, 3235);
    s->Control(ecinst::kControlPause, 3235);
    s->Control(ecinst::kControlResume, 6235);
    const Bytes after = insttest::ProduceFrom(*s, 6236, 9000);
    bytes.insert(bytes.end(), after.begin(), after.end());
    const auto replies = Decode(bytes, 4, false, 1000);
    ASSERT_EQ(replies.size(), 500u);

    std::ifstream in(std::string(EC_SOURCE_DIR) + "/tests/instrument/data/paused_sweep.txt");
    ASSERT_TRUE(in.is_open());
    std::string line;
    int compared = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream row(line);
        int j = 0;
        double amps = 0;
        ASSERT_TRUE(row >> j >> amps) << line;
        EXPECT_NEAR(Amps(replies[static_cast<std::size_t>(j)]) / amps, 1.0, 0.001) << "reply " << j;
        ++compared;
    }
    EXPECT_EQ(compared, 10);
}

TEST(Sweep, RefusedFramesStartNothing)
{
    // A frame that is not 37 words, a mode the sweep does not know, no full segment, no reply.
    SweepFrame f;
    f.first = 50;
    f.full = 100;
    auto bad = f;
    bad.mode = 9;
    auto noReply = f;
    noReply.first = 0;
    noReply.segments = 1;
    auto noLength = f;
    noLength.full = 0;
    for (const auto& words : { std::vector<std::uint16_t>(36, 0), bad.Words(), noLength.Words(), noReply.Words() }) {
        auto s = MakeStateSweep();
        s->Apply(MakeFrame(13, words), 1000);
        EXPECT_EQ(s->RunningProgram(), nullptr);
        EXPECT_TRUE(insttest::ProduceFrom(*s, 1000, 1100).empty());
    }
}

TEST(Sweep, OnTheTerminal)
{
    // Ten times faster than the timer says: the 1.5 s sweep of mode 3 takes 150 ms.
    ectest::VirtualInstrument vi({ "--cell", "resistor", "--r", "1000000", "--speed", "10" }, 0);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    ectest::HostEnd host;
    ASSERT_TRUE(host.Open(vi.LinkPath()));
    for (const auto& [code, words] :
         std::vector<std::pair<int, std::vector<std::uint16_t>>>{ { 74, { 1 } }, { 2, {} } }) {
        ASSERT_TRUE(host.Handshake());
        ASSERT_TRUE(host.SendFrame(code, words));
    }
    SweepFrame f;
    f.mode = 3;
    f.first = 50;
    f.full = 100;
    ASSERT_TRUE(host.Handshake());
    ASSERT_TRUE(host.SendFrame(13, f.Words()));
    const auto replies = Decode(host.Read(300, 5000), 3, false, 1);
    ASSERT_EQ(replies.size(), 150u);
    EXPECT_NEAR(Amps(replies[50]), 0.05 / kOhms, 2e-10);
    EXPECT_NEAR(Amps(replies[149]), -0.049 / kOhms, 2e-10);
    EXPECT_TRUE(host.Read(1, 100).empty());

    // At the timer's pace: pause holds the stream, 17 lets it go on, ESC ends it.
    ectest::VirtualInstrument slow({ "--cell", "resistor", "--r", "1000000" }, 0);
    ASSERT_TRUE(slow.Started()) << slow.Stderr();
    ectest::HostEnd line;
    ASSERT_TRUE(line.Open(slow.LinkPath()));
    ASSERT_TRUE(line.Handshake());
    ASSERT_TRUE(line.SendFrame(13, f.Words()));
    EXPECT_EQ(line.Read(20, 2000).size(), 20u);
    ASSERT_TRUE(line.Write({ ecinst::kControlPause }));
    // What was on its way when a control byte came, then nothing: a few points at most (more when
    // the instrument was held up just before it), where a stream going on would fill the 32.
    const auto expectStreamHeld = [&line] {
        for (int i = 0; i < 32 && !line.Read(2, 100).empty(); ++i) {
        }
        EXPECT_TRUE(line.Read(1, 300).empty());
    };
    ASSERT_TRUE(slow.WaitForEvent([](const auto& e) { return e["event"] == "control" && e["byte"] == 19; }));
    expectStreamHeld();
    ASSERT_TRUE(line.Write({ ecinst::kControlResume }));
    EXPECT_EQ(line.Read(20, 2000).size(), 20u);
    ASSERT_TRUE(line.Write({ ecinst::kControlStop }));
    ASSERT_TRUE(slow.WaitForEvent([](const auto& e) { return e["event"] == "control" && e["byte"] == 27; }));
    expectStreamHeld();
    const auto events = slow.Events();
    bool started = false;
    for (const auto& e : events) {
        if (e["event"] == "frame" && e["code"] == 13)
            started = e.value("mode", -1) == 3 && e.value("replies", 0) == 150;
    }
    EXPECT_TRUE(started);
}
