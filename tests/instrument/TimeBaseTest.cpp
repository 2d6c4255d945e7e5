// The time base of start frame 26: the readings of every read mode with one and two channels,
// their pacing, the counted modes that end by themselves, the bias that Zero Current leaves on the
// current, and the sine of command 128 on the potential.
#include "programs/TimeBase.h"

#include "InstrumentFrames.h"
#include "InstrumentState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using ecinst::InstrumentConfig;
using ecinst::InstrumentState;
using insttest::MakeFrame;
using Bytes = std::vector<std::uint8_t>;

namespace {

using insttest::kOhms;

constexpr int kRangeTimeBase = 6; // 1e-6 A/V

// What the host puts in the 37 words of frame 26: 0.5 V on the fine DAC.
struct TimeBaseFrame
{
    int mode = 4;
    double interval = 0.01;
    std::uint32_t points = 100;
    std::uint32_t samples = 1000;
    bool ir = false;
    bool sine = false;
    int secondChannel = 0;

    std::vector<std::uint16_t> Words() const
    {
        std::vector<std::uint16_t> w(37, 0);
        w[0] = 32768 + 5000;
        w[1] = 32768;
        w[7] = kRangeTimeBase;
        const auto ticks = static_cast<std::uint64_t>(std::llround(interval * 1e8));
        const std::uint64_t mult = ticks <= 65535 ? 1 : (ticks + 65534) / 65535;
        w[9] = static_cast<std::uint16_t>(65536 - ticks / mult);
        w[10] = mult == 1 ? 0 : 2;
        w[11] = static_cast<std::uint16_t>(mult);
        w[15] = static_cast<std::uint16_t>(points & 0xFFFF);
        w[16] = static_cast<std::uint16_t>(points >> 16);
        w[19] = static_cast<std::uint16_t>(mode);
        w[21] = static_cast<std::uint16_t>(samples & 0xFFFF);
        w[22] = static_cast<std::uint16_t>(samples >> 16);
        w[29] = sine ? 1 : 0;
        w[33] = ir ? 1 : 0;
        w[34] = static_cast<std::uint16_t>(secondChannel);
        return w;
    }
};

std::unique_ptr<InstrumentState> MakeStateTimeBase(double auxIn = 0.0)
{
    ecinst::CellParams p;
    p.r = kOhms;
    InstrumentConfig config;
    config.auxInputVolts = auxIn;
    auto s = std::make_unique<InstrumentState>(ecinst::MakeCell("resistor", p), config);
    s->Apply(MakeFrame(74, { 1 }), 0); // 0.1 mV steps
    s->Apply(MakeFrame(2, {}), 0);
    return s;
}

// The readings as the host takes them apart: per reading an iR word (or -1) and the values of its
// channels, each as converter volts (a sum divided by its samples).
struct Reading
{
    int ir = -1;
    double volts[2] = {};
};

std::vector<Reading> DecodeTimeBase(const Bytes& b, int channels, int valueBytes, bool irWord, double samples)
{
    std::vector<Reading> out;
    std::size_t at = 0;
    const std::size_t size = (irWord ? 2 : 0) + static_cast<std::size_t>(channels * valueBytes);
    while (at + size <= b.size()) {
        Reading r;
        if (irWord) {
            r.ir = static_cast<int>(insttest::LittleEndianAt(b, at, 2));
            at += 2;
        }
        for (int c = 0; c < channels; ++c) {
            const double value = static_cast<double>(insttest::LittleEndianAt(b, at, valueBytes));
            r.volts[c] = (value / (valueBytes == 2 ? 1.0 : samples) - 32768) * 10 / 32768;
            at += static_cast<std::size_t>(valueBytes);
        }
        out.push_back(r);
    }
    EXPECT_EQ(at, b.size()) << "bytes left over";
    return out;
}

} // namespace

TEST(TimeBase, EveryReadModeReadsTheCurrentOncePerInterval)
{
    struct Case
    {
        const char* what;
        TimeBaseFrame frame;
        int channels;
        int valueBytes;
        int readings; ///< by 1000 ms of run time
    };
    // 0.5 V on 1 MOhm: 0.5 uA, -0.5 V at the converter on the 1e-6 A/V range.
    const Case cases[] = {
        { "mode 0: one sample a word, counted", { 0, 0.01, 50, 1 }, 1, 2, 50 },
        { "mode 1: an average, counted", { 1, 0.01, 100, 32 }, 1, 2, 100 },
        { "mode 2: an average until ESC", { 2, 0.005, 10, 1024 }, 1, 2, 200 },
        { "mode 4: a 32-bit sum", { 4, 0.01, 10, 4000 }, 1, 4, 100 },
        { "mode 4 with the iR word", { 4, 0.02, 10, 8000, true }, 1, 4, 50 },
        { "mode 5: a 40-bit sum", { 5, 0.1, 10, 99000 }, 1, 5, 10 },
        { "mode 20: two words, counted", { 20, 0.01, 30, 1 }, 2, 2, 30 },
        { "mode 21: two averages, counted", { 21, 0.01, 100, 64 }, 2, 2, 100 },
        { "mode 22: two averages", { 22, 0.004, 10, 256 }, 2, 2, 250 },
        { "mode 23: two 24-bit sums", { 23, 0.01, 10, 200 }, 2, 3, 100 },
        { "mode 24: two 32-bit sums", { 24, 0.01, 10, 4000 }, 2, 4, 100 },
        { "mode 25: two 40-bit sums", { 25, 0.1, 10, 99000 }, 2, 5, 10 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = MakeStateTimeBase();
        ASSERT_TRUE(s->Apply(MakeFrame(26, c.frame.Words()), 1000).handled);
        ASSERT_NE(s->RunningProgram(), nullptr);
        const auto* tb = static_cast<const ecinst::TimeBase*>(s->RunningProgram());
        EXPECT_EQ(tb->Channels(), c.channels);
        EXPECT_EQ(tb->ValueBytes(), c.valueBytes);
        const bool sums = c.valueBytes > 2;
        const Bytes bytes = insttest::ProduceFrom(*s, 1000, 2000);
        const auto readings =
            DecodeTimeBase(bytes, c.channels, c.valueBytes, c.frame.ir && sums, static_cast<double>(c.frame.samples));
        ASSERT_EQ(readings.size(), static_cast<std::size_t>(c.readings));
        for (const Reading& r : readings) {
            // A word resolves 10 V / 32768; a sum much finer.
            EXPECT_NEAR(r.volts[0], -0.5, sums ? 1e-6 : 0.51 * 10 / 32768);
            if (c.channels == 2) {
                EXPECT_NEAR(r.volts[1], -0.5, sums ? 1e-6 : 0.51 * 10 / 32768);
            }
            if (c.frame.ir) {
                EXPECT_NEAR((r.ir - 32768) * 10.256 / 32768 / 16, 0.5, 2e-5);
            }
        }
        // The counted modes end by themselves once their last reading is out; the others run until
        // ESC.
        Bytes more;
        s->Produce(2001, more);
        EXPECT_TRUE(more.empty());
        const bool counted = c.frame.mode == 0 || c.frame.mode == 1 || c.frame.mode == 20 || c.frame.mode == 21;
        EXPECT_EQ(s->RunningProgram() == nullptr, counted);
        s->Control(27, 2001);
        EXPECT_EQ(s->RunningProgram(), nullptr);
        EXPECT_TRUE(insttest::ProduceFrom(*s, 2002, 2100).empty());
    }
}

TEST(TimeBase, ReadingsTakenBeforeTheInstrumentAsksWhatIsDueAreSent)
{
    // The instrument's loop asks when the next bytes are due before it sends: a late turn brings
    // the cell up to date there and so takes the counted modes' last readings. They are due at
    // once, and once they are out nothing more is.
    for (const int mode : { 0, 20 }) {
        SCOPED_TRACE(mode);
        TimeBaseFrame f{ mode, 0.01, 30, 1 };
        auto s = MakeStateTimeBase();
        ASSERT_TRUE(s->Apply(MakeFrame(26, f.Words()), 1000).handled);
        const std::size_t bytesPerReading = mode == 20 ? 4 : 2;
        EXPECT_EQ(insttest::ProduceFrom(*s, 1000, 1100).size(), 10 * bytesPerReading);
        const std::int64_t due = s->NextDueMs(1500);
        EXPECT_GE(due, 0);
        EXPECT_LE(due, 1500);
        Bytes rest;
        s->Produce(1500, rest);
        EXPECT_EQ(rest.size(), 20 * bytesPerReading);
        EXPECT_EQ(s->NextDueMs(1500), -1);
        EXPECT_EQ(s->RunningProgram(), nullptr);
    }
}

TEST(TimeBase, PacedPausedAndStopped)
{
    TimeBaseFrame f; // mode 4, a reading every 10 ms
    auto s = MakeStateTimeBase();
    ASSERT_TRUE(s->Apply(MakeFrame(26, f.Words()), 1000).handled);
    EXPECT_TRUE(insttest::ProduceFrom(*s, 1000, 1009).empty());
    EXPECT_EQ(insttest::ProduceFrom(*s, 1010, 1010).size(), 4u);
    // A host that reads late meets the backlog at once.
    EXPECT_EQ(insttest::ProduceFrom(*s, 1100, 1100).size(), 9 * 4u);
    s->Control(19, 1100);
    EXPECT_TRUE(insttest::ProduceFrom(*s, 1101, 1300).empty());
    s->Control(17, 1300);
    EXPECT_EQ(insttest::ProduceFrom(*s, 1301, 1310).size(), 4u);
    s->Control(27, 1311);
    EXPECT_TRUE(insttest::ProduceFrom(*s, 1312, 1400).empty());
}

TEST(TimeBase, ZeroCurrentBiasAndTheAuxiliaryInput)
{
    // The second channel as the auxiliary voltage input reads its external voltage.
    TimeBaseFrame f;
    f.mode = 24;
    f.secondChannel = 2;
    auto s = MakeStateTimeBase(1.25);
    ASSERT_TRUE(s->Apply(MakeFrame(26, f.Words()), 1000).handled);
    auto r = DecodeTimeBase(insttest::ProduceFrom(*s, 1000, 1010), 2, 4, false, f.samples);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0].volts[0], -0.5, 1e-6);
    EXPECT_NEAR(r[0].volts[1], 1.25, 1e-6);

    // Zero Current: FE FE, then the bias word; the current converter reads with the bias taken off.
    const auto answer = s->Control(2, 1010);
    EXPECT_EQ(answer.reply, (Bytes{ 0xFE, 0xFE }));
    EXPECT_EQ(answer.expectRaw, 2);
    const std::uint16_t word = static_cast<std::uint16_t>(std::lround(32768 - 0.5 * 32767 / 10 / 1.02564));
    EXPECT_TRUE(s->Raw({ static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8) }, 1010).handled);
    r = DecodeTimeBase(insttest::ProduceFrom(*s, 1011, 1020), 2, 4, false, f.samples);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0].volts[0], 0.0, 1e-3);
    EXPECT_NEAR(r[0].volts[1], 1.25, 1e-6);
}

TEST(TimeBase, SineOfCommand128RidesOnThePotential)
{
    // 1 kHz, 25 mV rms as the host programs it: the 50 MHz clock, W = 5368, code 1447 of the
    // one-tenth range (0.025 x 10 x 1.414 x 4095).
    auto s = MakeStateTimeBase();
    const auto sine = s->Apply(MakeFrame(128, { 0, 0, 1, 5368, 0, 1447, 0 }), 1000);
    ASSERT_TRUE(sine.handled);
    EXPECT_NEAR(s->Sine().hz, 999.868, 1e-3);
    EXPECT_NEAR(s->Sine().peakVolts, 0.1 * 1447 / 4095, 1e-9);

    TimeBaseFrame f;
    f.sine = true;
    ASSERT_TRUE(s->Apply(MakeFrame(26, f.Words()), 1000).handled);
    const auto* tb = static_cast<const ecinst::TimeBase*>(s->RunningProgram());
    ASSERT_NE(tb, nullptr);
    EXPECT_NEAR(tb->SineStep(), 1 / (999.868 * 16), 1e-9);
    // The potential swings by the peak around 0.5 V.
    double low = 1e9;
    double high = -1e9;
    for (int k = 0; k < 64; ++k) {
        const std::uint16_t w = tb->FineWord(k * tb->SineStep());
        low = std::min(low, (w - 32768.0) * 1e-4);
        high = std::max(high, (w - 32768.0) * 1e-4);
    }
    EXPECT_NEAR(high - 0.5, 0.1 * 1447 / 4095, 1.1e-4);
    EXPECT_NEAR(0.5 - low, 0.1 * 1447 / 4095, 1.1e-4);
    // The readings are the mean current: the sine's periods average out.
    const auto r = DecodeTimeBase(insttest::ProduceFrom(*s, 1000, 1100), 1, 4, false, f.samples);
    ASSERT_EQ(r.size(), 10u);
    for (const Reading& x : r)
        EXPECT_NEAR(x.volts[0], -0.5, 1e-6);

    // Command 98 with the code 0: the generator is off.
    ASSERT_TRUE(s->Apply(MakeFrame(98, { 0, 0, 1, 5368, 0, 0, 0 }), 1200).handled);
    EXPECT_EQ(s->Sine().peakVolts, 0.0);
}

TEST(TimeBase, RefusedFramesReadNothing)
{
    auto s = MakeStateTimeBase();
    TimeBaseFrame f;
    f.mode = 3; // not a mode of the time base
    const auto out = s->Apply(MakeFrame(26, f.Words()), 1000);
    EXPECT_TRUE(out.handled); // potentials, range and timer are taken all the same
    EXPECT_EQ(s->RunningProgram(), nullptr);
    EXPECT_NEAR(s->AppliedPotential(1000), 0.5, 1e-9);
    EXPECT_TRUE(insttest::ProduceFrom(*s, 1000, 1100).empty());
}
