// What the commands set in the instrument and what it answers: readings from the cell, current
// control, the identity, the multiplexer, control bytes, the trigger and the step-function generator.
#include "InstrumentState.h"

#include "DacWords.h"
#include "InstrumentFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using ecinst::Frame;
using ecinst::InstrumentConfig;
using ecinst::InstrumentState;

namespace {

using insttest::MakeFrame;

std::unique_ptr<InstrumentState> MakeState(const char* cell = "resistor", InstrumentConfig config = {})
{
    ecinst::CellParams p;
    p.r = 1000;
    p.ocp = 0.25;
    return std::make_unique<InstrumentState>(ecinst::MakeCell(cell, p), config);
}

std::uint32_t Dword(const std::vector<std::uint8_t>& b)
{
    EXPECT_EQ(b.size(), 4u);
    if (b.size() != 4)
        return 0;
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// The host's reading rule with the default calibration: volts at the converter input.
double HostVolts(std::uint32_t sum, int samples, double fullScale)
{
    return (static_cast<double>(sum) / samples - 32768) * fullScale / 32768;
}

} // namespace

TEST(InstrumentState, ReadingsFromTheCell)
{
    // 1 kOhm held at +0.1 V on the 1e-4 A/V range: 1e-4 A anodic, which the host reads as
    // -1e-4 A (cathodic positive) from -1 V at the converter.
    auto s = MakeState();
    s->Apply(MakeFrame(3, { 33768 }), 0);
    s->Apply(MakeFrame(0, { 4 }), 0);
    s->Apply(MakeFrame(2, {}), 0);
    struct Case
    {
        const char* what;
        std::vector<Frame> before;
        Frame reading;
        double volts;
        double fullScale;
    };
    const Case cases[] = {
        { "current channel", {}, MakeFrame(7, { 1, 50000 }), -1.0, 10 },
        { "potential channel", {}, MakeFrame(7, { 2, 50000 }), 0.1, 10 },
        { "averaged potential reading", {}, MakeFrame(12, { 50000 }), 0.1, 10 },
        { "3 V input range", { MakeFrame(9, { 0, 0 }) }, MakeFrame(7, { 1, 1000 }), -1.0, 3 },
        { "a times-ten stage (command 8) reads as the range above",
          { MakeFrame(0, { 3 }), MakeFrame(8, { 0, 0, 1 }) },
          MakeFrame(7, { 1, 1000 }),
          -1.0,
          3 },
        { "overflow holds at the converter's end", { MakeFrame(0, { 6 }) }, MakeFrame(7, { 1, 10 }), -3.0, 3 },
        { "cell off: no current", { MakeFrame(1, {}) }, MakeFrame(7, { 1, 100 }), 0.0, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& f : c.before)
            s->Apply(f, 0);
        const auto out = s->Apply(c.reading, 0);
        const int samples = c.reading.code == 7 ? c.reading.words[1] : c.reading.words[0];
        EXPECT_NEAR(HostVolts(Dword(out.reply), samples, c.fullScale), c.volts, 1e-6);
    }
    EXPECT_EQ(Dword(s->Apply(MakeFrame(7, { 1, 50000 }), 0).reply), 32768u * 50000u);
}

TEST(InstrumentState, OpenCircuitAndNoise)
{
    InstrumentConfig config;
    config.noise = true;
    auto s = MakeState("ocp", config);
    // The potential channel reads the rest potential with the cell off; noise of 1 mV per sample
    // averages down over 50000 samples and repeats from run to run.
    const auto first = Dword(s->Apply(MakeFrame(7, { 2, 50000 }), 0).reply);
    EXPECT_NEAR(HostVolts(first, 50000, 10), 0.25, 5e-5);
    auto again = MakeState("ocp", config);
    EXPECT_EQ(Dword(again->Apply(MakeFrame(7, { 2, 50000 }), 0).reply), first);
}

TEST(InstrumentState, CommandSelectors123RouteThePotentialThroughTheSecondAmplifier)
{
    // A cell resting at 0.25 V read on channel 2 at open circuit: directly, in the single
    // readings of 48 and after 47; inverted through the second channel's amplifier once 123
    // selects it, electrode 2's DAC added after its first stage (2.5 V cancels it at 1000).
    auto s = MakeState("ocp");
    s->Apply(MakeFrame(92, { 1 }), 0);
    const std::uint16_t e2 = 32768 + static_cast<std::uint16_t>(std::lround(2.5 / 10 / ecinst::kDacScale * 32767));
    struct Step
    {
        const char* what;
        std::vector<Frame> frames;
        double volts;
    };
    const Step steps[] = {
        { "direct before any selection", {}, 0.25 },
        { "123 selects the amplifier", { MakeFrame(123, { 0, 0, 0 }) }, -0.25 },
        { "its gain of 10", { MakeFrame(123, { 0, 0, 1 }) }, -2.5 },
        { "48 reads directly", { MakeFrame(48, {}) }, 0.25 },
        { "123 within the single readings", { MakeFrame(123, { 0, 0, 1 }) }, 0.25 },
        { "47 then 123 and the DAC at ten times",
          { MakeFrame(47, {}), MakeFrame(5, { e2, 1 }), MakeFrame(123, { 1, 1, 1 }) },
          0.0 },
        { "47 ends the selection", { MakeFrame(47, {}) }, 0.25 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (const Frame& f : step.frames)
            s->Apply(f, 0);
        EXPECT_NEAR(HostVolts(Dword(s->Apply(MakeFrame(7, { 2, 1000 }), 0).reply), 1000, 10), step.volts, 2e-3);
    }
}

TEST(InstrumentState, CurrentControlHoldsTheControlCurrentNotThePotential)
{
    // 10 mF behind 100 Ohm charged at -0.5 V, then the cell switched back on at 0 V with current
    // control on (command 40, range 3: 1e-3 A/V): the galvanostat holds the fine word's current,
    // zero at 0 V, so the charge stays; +0.1 V of control then drives 0.1 mA cathodic, 10 mV a
    // second. Read at open circuit after each span.
    ecinst::CellParams p;
    p.r = 1e9;
    p.rs = 100;
    p.c = 1e-2;
    InstrumentState s(ecinst::MakeCell("rc", p), {});
    const auto capacitor = [&](std::int64_t ms) {
        s.Apply(MakeFrame(1, {}), ms);
        return HostVolts(Dword(s.Apply(MakeFrame(7, { 2, 1000 }), ms).reply), 1000, 10);
    };
    s.Apply(MakeFrame(3, { 32768 - 5000 }), 0);
    s.Apply(MakeFrame(2, {}), 0);
    EXPECT_NEAR(capacitor(20000), -0.5, 1e-3);
    s.Apply(MakeFrame(3, { 32768 }), 20000);
    s.Apply(MakeFrame(93, { 1 }), 20000);
    s.Apply(MakeFrame(40, { 3 }), 20000);
    EXPECT_NEAR(capacitor(30000), -0.5, 1e-3);
    s.Apply(MakeFrame(3, { 32768 + 1000 }), 30000);
    s.Apply(MakeFrame(93, { 1 }), 30000);
    EXPECT_NEAR(capacitor(40000), -0.6, 1e-3);
    // After command 41 the cell is back under potential control: at +0.1 V it charges to it.
    s.Apply(MakeFrame(41, {}), 40000);
    s.Apply(MakeFrame(2, {}), 40000);
    EXPECT_NEAR(capacitor(60000), 0.1, 1e-3);
}

TEST(InstrumentState, IdentityAccessoryAndMultiplexer)
{
    InstrumentConfig config;
    config.accessoryCode = 3;
    auto s = MakeState("resistor", config);
    const auto id = s->Apply(MakeFrame(62, {}), 0).reply;
    ASSERT_EQ(id.size(), 26u);
    EXPECT_EQ(std::string(id.begin(), id.begin() + 16), "EcVirtual-000001");
    EXPECT_EQ(id[16] * 256 + id[17], 0x0203);
    EXPECT_EQ(s->Apply(MakeFrame(63, {}), 0).reply, std::vector<std::uint8_t>{ 3 });

    // Channel words: channel 1, 3, 9, 17, 64 answer with their number; a word whose low byte
    // does not repeat the channel gets 0.
    struct Case
    {
        std::uint16_t word;
        int reply;
    };
    for (const auto& c : { Case{ 0x0170, 1 },
                           Case{ 0x0350, 3 },
                           Case{ 0x0971, 9 },
                           Case{ 0x1172, 17 },
                           Case{ 0x4007, 64 },
                           Case{ 0x0970, 0 },
                           Case{ 0x4107, 0 } }) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(s->Apply(MakeFrame(109, { c.word }), 0).reply, std::vector<std::uint8_t>{ std::uint8_t(c.reply) });
    }
    EXPECT_EQ(s->MuxChannel(), 64);
    EXPECT_EQ(s->Apply(MakeFrame(108, { 1 }), 0).reply, std::vector<std::uint8_t>{ 1 });
    EXPECT_EQ(s->Apply(MakeFrame(114, { 2, 1 }), 0).reply.size(), 1u);

    config.multiplexer = false;
    auto without = MakeState("resistor", config);
    EXPECT_EQ(without->Apply(MakeFrame(108, { 1 }), 0).reply, std::vector<std::uint8_t>{ 0 });
    EXPECT_EQ(without->Apply(MakeFrame(109, { 0x0170 }), 0).reply, std::vector<std::uint8_t>{ 0 });
}

TEST(InstrumentState, ImmediateCommandsSetTheState)
{
    auto s = MakeState();
    // Cell on at 0.5 V through the offset DAC, as the host words it (no 0.1 added).
    const auto offset = static_cast<std::uint16_t>(0.5 * 32767 / 10 / ecinst::kDacScale + 32768);
    s->Apply(MakeFrame(36, { offset, 0 }), 0);
    EXPECT_TRUE(s->CellOn());
    EXPECT_NEAR(s->AppliedPotential(0), 0.5, 10 * ecinst::kDacScale / 32767);
    s->Apply(MakeFrame(37, {}), 0);
    s->Apply(MakeFrame(4, { 32768 }), 0);
    EXPECT_FALSE(s->CellOn());
    EXPECT_EQ(s->AppliedPotential(0), 0.0);

    s->Apply(MakeFrame(31, {}), 0);
    s->Apply(MakeFrame(33, { 1 }), 0);
    s->Apply(MakeFrame(35, {}), 0);
    s->Apply(MakeFrame(35, {}), 0);
    s->Apply(MakeFrame(84, { 40000 }), 0);
    s->Apply(MakeFrame(6, { 1, 2, 3 }), 0);
    s->Apply(MakeFrame(117, { 9 }), 0);
    s->Apply(MakeFrame(93, { 1 }), 0);
    EXPECT_TRUE(s->PurgeOn());
    EXPECT_TRUE(s->StirOn());
    EXPECT_EQ(s->Knocks(), 2);
    EXPECT_EQ(s->RotationWord(), 40000);
    EXPECT_EQ(s->Filters(), (std::array<int, 3>{ 1, 9, 3 }));
    EXPECT_EQ(s->LastWords(93), std::vector<std::uint16_t>{ 1 });
    s->Apply(MakeFrame(32, {}), 0);
    s->Apply(MakeFrame(34, { 1 }), 0);
    EXPECT_FALSE(s->PurgeOn());
    EXPECT_FALSE(s->StirOn());

    // A code the instrument does not act on, and a known code short of words.
    EXPECT_FALSE(s->Apply(MakeFrame(72, std::vector<std::uint16_t>(37)), 0).handled);
    EXPECT_FALSE(s->Apply(MakeFrame(3, {}), 0).handled);
    EXPECT_EQ(s->FineWord(), 32768);
}

TEST(InstrumentState, ControlBytesAndTrigger)
{
    InstrumentConfig config;
    config.triggerAfterMs = 50;
    auto s = MakeState("resistor", config);

    // Zero current: 0xFE 0xFE, then the bare auxiliary word.
    const auto zero = s->Control(ecinst::kControlZeroCurrent, 0);
    EXPECT_EQ(zero.reply, (std::vector<std::uint8_t>{ 0xFE, 0xFE }));
    EXPECT_EQ(zero.expectRaw, 2);
    s->Raw({ 0x40, 0x9C }, 0);
    EXPECT_EQ(s->AuxWord(), 40000);

    // The armed trigger sends one 0 byte when it fires.
    s->Apply(MakeFrame(101, {}), 100);
    std::vector<std::uint8_t> out;
    s->Produce(149, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(s->NextDueMs(149), 150);
    s->Produce(150, out);
    EXPECT_EQ(out, std::vector<std::uint8_t>{ 0 });
    EXPECT_FALSE(s->TriggerArmed());

    // 17 (the host triggers itself) and 27 disarm it without a notice.
    for (std::uint8_t byte : { ecinst::kControlResume, ecinst::kControlStop }) {
        s->Apply(MakeFrame(101, {}), 200);
        s->Control(byte, 210);
        out.clear();
        s->Produce(400, out);
        EXPECT_TRUE(out.empty()) << int(byte);
    }
    s->Control(ecinst::kControlReverse, 400);
    EXPECT_EQ(s->Reverses(), 1);
    EXPECT_EQ(s->Stops(), 1);
}

TEST(InstrumentState, StepFunctions)
{
    // Steps 0.1, 0.2, 0.3 V (0.1 mV steps) held 5, 20 and 30 ms for two cycles, with the timer
    // words the host makes for t - 3.5 us: 5 ms in mode 1 (/12), 20 and 30 ms in mode 2.
    auto mode1 = [](double t) {
        return static_cast<std::uint16_t>(65536 - static_cast<std::uint32_t>((t - 3.5e-6) * 1e8 / 12));
    };
    auto mode2 = [](double t, std::uint16_t& d) {
        const double ticks = (t - 3.5e-6) * 1e8;
        d = static_cast<std::uint16_t>(ticks / 65536 + 1);
        return static_cast<std::uint16_t>(65536 - static_cast<std::uint32_t>(ticks) / d);
    };
    std::uint16_t d2 = 0, d3 = 0;
    const auto c2 = mode2(0.02, d2);
    const auto c3 = mode2(0.03, d3);
    // Steps, step 1 on, potential steps, 2 cycles (low, high), current range; then each step's
    // timer: counter, mode, multiplier low and high.
    std::vector<std::uint16_t> words = { 33768, 34768, 35768, 1, 0, 2, 0, 6 };
    const std::uint16_t timers[3][4] = { { mode1(0.005), 1, 1, 0 }, { c2, 2, d2, 0 }, { c3, 2, d3, 0 } };
    for (const auto& t : timers)
        words.insert(words.end(), t, t + 4);
    auto s = MakeState();
    s->Apply(MakeFrame(74, { 1 }), 0);
    s->Apply(MakeFrame(2, {}), 0);
    ASSERT_TRUE(s->Apply(MakeFrame(66, words), 1000).handled);
    ASSERT_NE(s->RunningProgram(), nullptr);
    auto at = [&](std::int64_t ms) { return s->AppliedPotential(1000 + ms); };
    EXPECT_NEAR(at(2), 0.1, 1e-9);
    EXPECT_NEAR(at(15), 0.2, 1e-9);
    EXPECT_NEAR(at(45), 0.3, 1e-9);
    EXPECT_NEAR(at(57), 0.1, 1e-9);

    // Paused at run time 72 the generator holds its step; the 328 ms of pause do not count, so
    // 403 ms after the start it is 75 ms into its run, and 413 ms after, 85 ms.
    s->Control(ecinst::kControlPause, 1072);
    EXPECT_NEAR(at(400), 0.2, 1e-9);
    s->Control(ecinst::kControlResume, 1400);
    EXPECT_NEAR(at(403), 0.2, 1e-9);
    EXPECT_NEAR(at(413), 0.3, 1e-9);
    // 27 stops it before its course is run, holding the step it was at.
    s->Control(ecinst::kControlStop, 1414);
    EXPECT_EQ(s->RunningProgram(), nullptr);
    EXPECT_EQ(s->FineWord(), 35768);
    s->Apply(MakeFrame(3, { 32768 }), 1500);
    EXPECT_EQ(s->AppliedPotential(1600), 0.0);

    // Two cycles run their course and hold the last step.
    s->Apply(MakeFrame(66, words), 3000);
    EXPECT_NEAR(s->AppliedPotential(3000 + 100), 0.3, 1e-9);
    EXPECT_NEAR(s->AppliedPotential(3000 + 115), 0.3, 1e-9);
    EXPECT_EQ(s->RunningProgram(), nullptr);
    // The cell followed the potential: 0.3 V over 1 kOhm.
    EXPECT_NEAR(s->CellCurrent(3200), 0.3e-3, 1e-12);
}

TEST(RunClock, PointsOwedCountBackFromThoseSent)
{
    ecinst::RunClock clock;
    clock.Start(1000);
    // 10 points a second: 2.5 s in, 25 are made; a host that took 20 is owed 5.
    EXPECT_EQ(ecinst::RunClock::Owed(clock.Elapsed(3500), 10, 100, 20), 5);
    // A slow host meets the whole backlog, never more than the total.
    EXPECT_EQ(ecinst::RunClock::Owed(clock.Elapsed(60000), 10, 100, 20), 80);
    // Pauses do not count.
    clock.Pause(2000);
    clock.Resume(5000);
    EXPECT_DOUBLE_EQ(clock.Elapsed(6000), 2.0);
    EXPECT_EQ(ecinst::RunClock::Owed(clock.Elapsed(6000), 10, 100, 0), 20);
}
