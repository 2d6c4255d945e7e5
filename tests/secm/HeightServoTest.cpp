// The height-feedback law: the substrate kind, the one-sided target of the approaches, the band
// of the raster, the direction and clamp of the increment, and the readings that contradict the
// substrate kind counted up to the run's limit.
#include "engine/scanprobe/heightservo.h"

#include <gtest/gtest.h>

using engine::HeightServo;

namespace {

constexpr float kSetHeightServo = 1e-9f;
constexpr float kM = 0.5f;

} // namespace

TEST(HeightServo, SubstrateKindAndTargetSide)
{
    // Equality is a conductor; the sign of the set current does not count.
    EXPECT_FALSE(HeightServo::IsInsulating(kSetHeightServo, -kSetHeightServo));
    EXPECT_TRUE(HeightServo::IsInsulating(1.0001f * kSetHeightServo, kSetHeightServo));

    struct Case
    {
        const char* what;
        bool insulating;
        float i;
        bool reached;
    };
    const Case cases[] = {
        { "conductor below the tolerance", false, 0.98f * kSetHeightServo, false },
        { "conductor inside it", false, 0.995f * kSetHeightServo, true },
        { "conductor far above", false, 3.0f * kSetHeightServo, true },
        { "insulator above the tolerance", true, 1.02f * kSetHeightServo, false },
        { "insulator inside it", true, 1.005f * kSetHeightServo, true },
        { "insulator far below", true, 0.1f * kSetHeightServo, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeightServo s = HeightServo::ForImaging(kM, kSetHeightServo, 1.0f, c.insulating);
        s.SetStartCurrent(c.insulating ? 2 * kSetHeightServo : 0.5f * kSetHeightServo);
        float dz = 99;
        EXPECT_EQ(s.Next(c.i, true, 4, dz), c.reached ? HeightServo::Step::Reached : HeightServo::Step::Move);
    }
}

TEST(HeightServo, IncrementMovesTowardTheSetPointAndIsClamped)
{
    // Once the state has settled on a current, only the integral term acts: over a conductor a
    // low current approaches (positive), over an insulator a high one does.
    HeightServo conductor = HeightServo::ForImaging(kM, kSetHeightServo, 1.0f, false);
    conductor.SetStartCurrent(0.5f * kSetHeightServo);
    float dz = 0;
    for (int k = 0; k < 3; ++k)
        conductor.Next(0.9f * kSetHeightServo, false, 10, dz);
    EXPECT_NEAR(dz, kM * 0.1f, 1e-6);
    HeightServo insulator = HeightServo::ForImaging(kM, kSetHeightServo, 1.0f, true);
    insulator.SetStartCurrent(2 * kSetHeightServo);
    for (int k = 0; k < 3; ++k)
        insulator.Next(1.1f * kSetHeightServo, false, 10, dz);
    EXPECT_NEAR(dz, kM * 0.1f, 1e-6);
    // A jump of the current is held at Max Z Incr, either way.
    conductor.Next(3.0f * kSetHeightServo, false, 10, dz);
    EXPECT_FLOAT_EQ(dz, -kM);
    conductor.Next(0.5f * kSetHeightServo, false, 10, dz);
    EXPECT_FLOAT_EQ(dz, kM);
    // The Z-probe gains are half of the imaging ones; the band is two-sided and strict.
    HeightServo z = HeightServo::ForZProbe(kM, kSetHeightServo, false);
    for (int k = 0; k < 3; ++k)
        z.Shift(0.9f * kSetHeightServo);
    EXPECT_NEAR(z.Increment(), kM / 2 * 0.1f, 1e-6);
    EXPECT_TRUE(z.WithinBand(1.0099f * kSetHeightServo, 1.0f));
    EXPECT_FALSE(z.WithinBand(0.99f * kSetHeightServo, 1.0f));
}

TEST(HeightServo, ContradictingReadingsEndAtTheLimit)
{
    // Over an assumed insulator a current rising past 1.25 x the start current counts; the fifth
    // such reading passes the approach's limit of 4 and names run error 45 (46 the other way).
    struct Case
    {
        const char* what;
        bool insulating;
        float start;
        float wrong;
        int code;
    };
    const Case cases[] = {
        { "insulator assumed", true, 2 * kSetHeightServo, 3 * kSetHeightServo, 45 },
        { "conductor assumed", false, 0.5f * kSetHeightServo, 0.3f * kSetHeightServo, 46 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeightServo s = HeightServo::ForImaging(kM, kSetHeightServo, 1.0f, c.insulating);
        s.SetStartCurrent(c.start);
        float dz = 0;
        for (int k = 1; k <= 4; ++k)
            ASSERT_EQ(s.Next(c.wrong, true, 4, dz), HeightServo::Step::Move) << k;
        EXPECT_EQ(s.Next(c.wrong, true, 4, dz), HeightServo::Step::Implausible);
        EXPECT_EQ(s.ErrorCode(), c.code);
        // The Z-probe test needs the set current passed as well.
        HeightServo z = HeightServo::ForZProbe(kM, c.insulating ? 3.5f * kSetHeightServo : 0.2f * kSetHeightServo, c.insulating);
        z.SetStartCurrent(c.start);
        EXPECT_TRUE(s.Contradicts(c.wrong, false));
        EXPECT_FALSE(z.Contradicts(c.wrong, true));
    }
    // A limit of 0 ends at the first contradicting reading.
    HeightServo once = HeightServo::ForImaging(kM, kSetHeightServo, 1.0f, false);
    once.SetStartCurrent(0.5f * kSetHeightServo);
    float dz = 0;
    EXPECT_EQ(once.Next(0.2f * kSetHeightServo, false, 0, dz), HeightServo::Step::Implausible);
}

TEST(HeightServo, ImpedanceLawKeepsZWithinTheBand)
{
    // Set impedance 1000 ohm. From the set point a first |Z| of 900 gives 4M(-0.1) + 2M(-0.1) +
    // M/25(-0.1), negated: a step of 0.604 M toward the substrate; 1100 the same away from it.
    // With 50 % tolerance the band is 500 .. 1500, both ends outside it.
    struct Case
    {
        const char* what;
        float tolerance;
        float z;
        float limit;
        HeightServo::Step step;
        float dz;
    };
    const Case cases[] = {
        { "low impedance approaches", 5, 900, kM, HeightServo::Step::Move, 0.604f * kM },
        { "high impedance withdraws", 5, 1100, kM, HeightServo::Step::Move, -0.604f * kM },
        { "the step held at the limit", 5, 900, kM / 5, HeightServo::Step::Move, kM / 5 },
        { "far above held at minus the limit", 5, 5000, kM, HeightServo::Step::Move, -kM },
        { "the lower bound is outside", 50, 500, 10 * kM, HeightServo::Step::Move, 3.02f * kM },
        { "the upper bound is outside", 50, 1500, 10 * kM, HeightServo::Step::Move, -3.02f * kM },
        { "inside the band", 50, 1499, kM, HeightServo::Step::Reached, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeightServo s = HeightServo::ForImpedance(kM, 1000, c.tolerance);
        float dz = 0;
        EXPECT_EQ(s.Follow(c.z, c.limit, dz), c.step);
        EXPECT_NEAR(dz, c.dz, 1e-5);
    }
    // The history carries on: the second step at 900 sees e1 = 0.9, e2 = 1 (integral and the
    // derivative's curvature only), and a reset brings the state back to the set point.
    HeightServo s = HeightServo::ForImpedance(kM, 1000, 5);
    float dz = 0;
    s.Follow(900, kM, dz);
    s.Follow(900, kM, dz);
    EXPECT_NEAR(dz, (0.2f - 0.1f / 25) * kM, 1e-5);
    s.ResetToSetPoint();
    s.Follow(900, kM, dz);
    EXPECT_NEAR(dz, 0.604f * kM, 1e-5);
}
