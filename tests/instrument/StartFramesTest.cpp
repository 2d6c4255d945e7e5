// The potentials, current range and sampling timer that the host's start frames set in the
// instrument: the shared 37-word layout, the same words behind the 152-word frames, and the
// pulse frame 19. Words are written here by hand from the host's formulas.
#include "StartFrames.h"

#include "InstrumentFrames.h"
#include "InstrumentState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using insttest::MakeFrame;

// The shared 37 words: fine 0.1 V (0.1 mV steps), offset 10 V with its fraction, range 6
// (1e-6 A/V), timer 0.1 s (counter 177, mode 2, multiplier 153); the rest are filler.
std::vector<std::uint16_t> Shared37()
{
    std::vector<std::uint16_t> w(37, 7);
    w[0] = 33768;
    w[1] = 64715;
    w[2] = 56320;
    w[7] = 6;
    w[9] = 177;
    w[10] = 2;
    w[11] = 153;
    w[12] = 0;
    w[36] = 0;
    return w;
}

std::map<std::string, double> Notes(const ecinst::Outcome& out)
{
    return { out.notes.begin(), out.notes.end() };
}

} // namespace

TEST(StartFrames, PotentialsRangeAndTimerFollowTheHost)
{
    std::vector<std::uint16_t> longFrame(115, 9);
    const auto shared = Shared37();
    longFrame.insert(longFrame.end(), shared.begin(), shared.end());
    struct Case
    {
        const char* what;
        int code;
        std::vector<std::uint16_t> words;
        bool timer;
    };
    const Case cases[] = {
        { "sweep start", 13, shared, true },
        { "amperometric i-t", 26, shared, true },
        { "multi-potential steps carry the block at the end", 82, longFrame, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ecinst::InstrumentState s(ecinst::MakeCell("resistor", {}), {});
        const auto out = s.Apply(MakeFrame(c.code, c.words), 0);
        EXPECT_TRUE(out.handled);
        auto notes = Notes(out);
        EXPECT_NEAR(notes["fine_v"], 0.1, 1e-9);
        EXPECT_NEAR(notes["offset_v"], 10.0, 1e-6);
        EXPECT_DOUBLE_EQ(notes["amps_per_volt"], 1e-6);
        EXPECT_NEAR(notes["interval_s"], 0.1, 1e-6);
        EXPECT_EQ(s.FineWord(), 33768);
        EXPECT_EQ(s.OffsetWord(), 64715);
        EXPECT_EQ(s.CurrentRange(), 6);
        EXPECT_NEAR(s.SampleInterval(), 0.1, 1e-6);
        EXPECT_NEAR(s.AppliedPotential(0), 10.1, 1e-6);
    }
}

TEST(StartFrames, PulseFrameAndRefusals)
{
    ecinst::InstrumentState s(ecinst::MakeCell("resistor", {}), {});
    // Frame 19: fine word, offset word without fraction, and the range as its 7th word.
    std::vector<std::uint16_t> pulse(37, 0);
    pulse[0] = 31768;
    pulse[1] = 32768;
    pulse[6] = 4;
    const auto out = s.Apply(MakeFrame(19, pulse), 0);
    EXPECT_TRUE(out.handled);
    EXPECT_NEAR(s.AppliedPotential(0), -0.1, 1e-9);
    EXPECT_EQ(s.CurrentRange(), 4);
    EXPECT_EQ(Notes(out).count("interval_s"), 0u);

    // A start frame of the wrong length, and a code that is no start command, are not acted on.
    EXPECT_FALSE(s.Apply(MakeFrame(13, std::vector<std::uint16_t>(36, 0)), 0).handled);
    ecinst::StartSettings settings;
    EXPECT_FALSE(ecinst::DecodeStartFrame(72, Shared37(), settings));
    EXPECT_EQ(s.FineWord(), 31768);

    // A plain offset command drops the fraction a start frame left.
    s.Apply(MakeFrame(13, Shared37()), 0);
    EXPECT_NE(s.OffsetFraction(), 0);
    s.Apply(MakeFrame(4, { 32768 }), 0);
    EXPECT_EQ(s.OffsetFraction(), 0);
}
