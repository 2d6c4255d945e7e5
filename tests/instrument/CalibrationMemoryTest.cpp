// The calibration store that command 112 reads, the converter errors it describes, and the
// external trigger line.
#include "CalibrationMemory.h"

#include "InstrumentFrames.h"
#include "InstrumentState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using ecinst::CalibrationMemory;

namespace {

using insttest::MakeFrame;

int Word(const std::vector<std::uint8_t>& b, int i)
{
    return b[2 * i] | (b[2 * i + 1] << 8);
}

} // namespace

TEST(CalibrationMemory, LayoutOfTheStore)
{
    const CalibrationMemory m(0.01, 1.02);
    const auto b = m.Read(0, CalibrationMemory::kBytes);
    ASSERT_EQ(b.size(), 88u);
    // Offsets x 32768 + 32768 and factors x 32768, truncated.
    EXPECT_EQ(Word(b, 0), 33095); // 0.01 V
    EXPECT_EQ(Word(b, 1), 33095);
    EXPECT_EQ(Word(b, 2), 32768);  // 3 V offsets 0
    EXPECT_EQ(Word(b, 4), 33423);  // 1.02
    EXPECT_EQ(Word(b, 6), 32768);  // 3 V gains 1
    EXPECT_EQ(Word(b, 9), 32768);  // charge factor 1
    EXPECT_EQ(Word(b, 14), 30000); // response magnitude 1
    EXPECT_EQ(Word(b, 37), 32768); // response phase 0
    // No DAC offset factor unless one is stored: 1.02 x 2^31, truncated.
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 84, b.end()), (std::vector<std::uint8_t>(4, 255)));
    CalibrationMemory withFactor;
    withFactor.StoreDacFactor(1.02);
    EXPECT_EQ(withFactor.Read(84, 4), (std::vector<std::uint8_t>{ 0x28, 0x5C, 0x8F, 0x82 }));
    // DAC range factors 2..5 in words 10-13.
    withFactor.StoreDacRangeFactors({ 1.2, 0.85, 1.0, 1.05 });
    const auto f = withFactor.Read(20, 8);
    EXPECT_EQ((std::vector<int>{ Word(f, 0), Word(f, 1), Word(f, 2), Word(f, 3) }),
              (std::vector<int>{ 39321, 27852, 32768, 34406 }));
    // Past the store, and an erased store, read 255.
    EXPECT_EQ(withFactor.Read(86, 4), (std::vector<std::uint8_t>{ 0x8F, 0x82, 255, 255 }));
    EXPECT_EQ(CalibrationMemory(0, 1, true).Read(0, 2), (std::vector<std::uint8_t>{ 255, 255 }));
    // The converter has the stored errors, to the words' resolution.
    EXPECT_NEAR(m.Convert10V(1.0), 33423.0 / 32768 + 327.0 / 32768, 1e-12);
    EXPECT_DOUBLE_EQ(CalibrationMemory(0, 1, true).Convert10V(0.5), 0.5);
}

TEST(CalibrationMemory, InstrumentAnswersAndReadsThroughIt)
{
    ecinst::InstrumentConfig config;
    config.adcOffset10V = 0.01;
    config.adcGain10V = 1.02;
    ecinst::CellParams p;
    p.ocp = 0.25;
    ecinst::InstrumentState s(ecinst::MakeCell("ocp", p), config);

    EXPECT_EQ(s.Apply(MakeFrame(112, { 0, 2 }), 0).reply, (std::vector<std::uint8_t>{ 0x47, 0x81 }));
    EXPECT_EQ(s.Apply(MakeFrame(112, { 84, 4 }), 0).reply.size(), 4u);
    EXPECT_FALSE(s.Apply(MakeFrame(112, { 0, 5000 }), 0).handled);

    // The rest potential on the 10 V range carries the errors; the 3 V range does not.
    const auto sum = [&](int range) {
        s.Apply(MakeFrame(9, { static_cast<std::uint16_t>(range), static_cast<std::uint16_t>(range) }), 0);
        const auto b = s.Apply(MakeFrame(7, { 2, 1000 }), 0).reply;
        const double total = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
        return (total / 1000 - 32768) * (range ? 10.0 : 3.0) / 32768;
    };
    EXPECT_NEAR(sum(1), 0.25 * 33423 / 32768 + 327.0 / 32768, 1e-6);
    EXPECT_NEAR(sum(0), 0.25, 1e-6);
}

TEST(ExternalTrigger, FiresOnlyWhenArmed)
{
    ecinst::InstrumentState s(ecinst::MakeCell("resistor", {}), {});
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(s.FireTrigger(0, out));
    EXPECT_TRUE(out.empty());
    s.Apply(MakeFrame(101, {}), 0);
    EXPECT_TRUE(s.FireTrigger(10, out));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{ 0 }));
    EXPECT_FALSE(s.TriggerArmed());
    EXPECT_FALSE(s.FireTrigger(20, out));
    EXPECT_EQ(out.size(), 1u);
    // A trigger left armed is disarmed by the next frame: no notice after it.
    s.Apply(MakeFrame(101, {}), 30);
    s.Apply(MakeFrame(109, { 0x0370 }), 40);
    EXPECT_FALSE(s.TriggerArmed());
    EXPECT_FALSE(s.FireTrigger(50, out));
    EXPECT_EQ(out.size(), 1u);
}
