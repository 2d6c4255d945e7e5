// The run engine object without an instrument: defaults and buffers, the point budgets bounded by
// the buffers, the conversions into slots, the reading rule and the waits.
#include "engine/CRunEngine.h"

#include "doc/Globals.h"
#include "engine/runglobals.h"
#include "link/instrumentstate.h"
#include "platform/clock.h"
#include "platform/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Sets the global data length for the engines a test builds and puts it back.
class DataLength
{
public:
    explicit DataLength(int n)
        : m_saved(g_nSystemDataLength)
    {
        g_nSystemDataLength = n;
    }
    ~DataLength() { g_nSystemDataLength = m_saved; }

private:
    int m_saved;
};

bool AllZero(const float* p, std::size_t n)
{
    return p && std::all_of(p, p + n, [](float v) { return v == 0.0f; });
}

} // namespace

TEST(CRunEngine, FreshEngine)
{
    DataLength length(131072);
    CRunEngine e;
    EXPECT_EQ(e.m_iModel, 1960);
    EXPECT_EQ(e.m_link.m_iModel, 1960);
    EXPECT_EQ(e.m_iLineFrequency, 60);
    EXPECT_EQ(e.m_iDataLength, 131072);
    EXPECT_EQ(e.BufferCapacity(), 131072);
    EXPECT_FLOAT_EQ(e.m_fDacStep, 1e-4f);
    EXPECT_FLOAT_EQ(e.m_fDacLimit, 3.2767f);
    EXPECT_FLOAT_EQ(e.m_fDacScale, 1.02564f);
    EXPECT_EQ(e.m_bPurgeOn, 1);
    EXPECT_EQ(e.m_bStirOn, 1);
    EXPECT_EQ(e.m_iBufferedPointLimit, 262120);
    EXPECT_FLOAT_EQ(e.m_fShownRemaining, 1e6f);
    float one = 0;
    std::memcpy(&one, &e.m_params[kSlotRealOne], sizeof one);
    EXPECT_EQ(one, 1.0f);
    EXPECT_TRUE(AllZero(e.m_pX, 131072));
    EXPECT_TRUE(AllZero(e.m_pY, 131072));
    EXPECT_TRUE(AllZero(e.m_pWork1, 131072));
    EXPECT_TRUE(AllZero(e.m_pWork2, 131072));
    EXPECT_TRUE(AllZero(e.m_pImage1, 512 * 512));
    EXPECT_TRUE(AllZero(e.m_pImage2, 512 * 512));
    EXPECT_TRUE(AllZero(e.m_pSmall1, 12));
    EXPECT_TRUE(AllZero(e.m_pSmall2, 12));

    // The DAC scale follows the calibration the engine is built with.
    g_calibration.m_fDacOffsetFactor = 0.5f;
    CRunEngine calibrated;
    g_calibration.m_fDacOffsetFactor = 1.0f;
    EXPECT_FLOAT_EQ(calibrated.m_fDacScale, 0.51282f);
}

TEST(CRunEngine, FastPointBudgetStaysInsideTheBuffers)
{
    struct Case
    {
        const char* what;
        int dataLength;
        int oneChannel;
        int twoChannels;
    };
    const Case cases[] = {
        { "default length: fewer points than the instrument holds", 256000, 256000, 128000 },
        { "smallest length", 131072, 131072, 65536 },
        { "larger buffers: the instrument's limit", 524288, 262120, 131060 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataLength length(c.dataLength);
        CRunEngine e;
        EXPECT_EQ(e.FastPointBudget(1), c.oneChannel);
        EXPECT_EQ(e.FastPointBudget(2), c.twoChannels);
        // The last point of channel 2 still lies inside y.
        EXPECT_LT(e.Channel2Index(e.FastPointBudget(2) - 1), e.BufferCapacity());
        // A method that plans with the instrument's limit as its data length stays bounded.
        e.m_iDataLength = e.m_iBufferedPointLimit;
        EXPECT_EQ(e.BoundToBuffers(e.m_iDataLength, 1), c.oneChannel);
        EXPECT_EQ(e.BoundToBuffers(e.m_iDataLength / 2, 2), c.twoChannels);
        EXPECT_EQ(e.BoundToBuffers(1000, 2), 1000);
    }
    // Channel 2 of a two-channel run with data length 256000 starts at index 128000.
    DataLength length(256000);
    EXPECT_EQ(CRunEngine().Channel2Index(0), 128000);
}

TEST(CRunEngine, ConversionsIntoSlots)
{
    CRunEngine e;
    e.SetSegmentCode32(-0.0001f);
    e.SetStepCode32(0.004f);
    // Segment code high then low, step code low then high; frames send them in slot order.
    const auto frame = e.FrameWords(13);
    EXPECT_EQ(frame[2 + 3], 0);     // slot 181: step code low
    EXPECT_EQ(frame[2 + 4], 40);    // slot 182: step code high
    EXPECT_EQ(frame[2 + 5], 65535); // slot 175: segment code high
    EXPECT_EQ(frame[2 + 6], 0);     // slot 176: segment code low

    EXPECT_EQ(e.PotentialToDac(0.1f), 33768);
    e.m_fDacStep = 2e-4f;
    EXPECT_EQ(e.PotentialToDac(0.1f), 33268);

    // Modes 0 and 1 leave the multiplier slot as it was.
    e.m_params[kSlotTimerMultiplier] = 99;
    e.SetSamplingTimer(0.005f);
    EXPECT_EQ(e.m_params[kSlotTimerCounter], 23870);
    EXPECT_EQ(e.m_params[kSlotTimerMode], 1);
    EXPECT_EQ(e.m_params[kSlotTimerMultiplier], 99);
    e.SetSamplingTimer(0.1f);
    EXPECT_EQ(e.m_params[kSlotTimerMultiplier], 153);

    e.SetAveragingPow2(0.001f);
    EXPECT_EQ(e.m_params[kSlotAverageSamples], 256);
    EXPECT_EQ(e.m_params[kSlotAverageExponent], 8);
    e.m_fConversionTime = 1e-5f;
    e.SetAveragingPow2(0.001f);
    EXPECT_EQ(e.m_params[kSlotAverageSamples], 64);
}

TEST(CRunEngine, SensitivityFromCode)
{
    CRunEngine e;
    g_calibration.m_fCurrentRange1Factor = 0.5f;
    EXPECT_FLOAT_EQ(e.SensitivityFromCode(1), 0.2f);
    EXPECT_FLOAT_EQ(e.m_fNominalScale, 0.1f);
    g_calibration.m_fCurrentRange1Factor = 1.0f;
    EXPECT_FLOAT_EQ(e.SensitivityFromCode(6), 1e-6f);
    EXPECT_FLOAT_EQ(e.m_fNominalScale, 1e-6f);
    EXPECT_FLOAT_EQ(e.SensitivityFromCode(0), 1.0f);
    e.m_iAccessoryCode = 3;
    EXPECT_FLOAT_EQ(e.SensitivityFromCode(0), 2.0f);
    EXPECT_FLOAT_EQ(e.SensitivityFromCode(13), 0.0f);
    EXPECT_FLOAT_EQ(e.m_fNominalScale, 0.0f);
}

TEST(CRunEngine, ReadingsBecomeVoltsAndAmperes)
{
    struct Case
    {
        const char* what;
        float fullScale;
        float offset;
        float calGain;
        int cathodicPositive;
        float raw;
        float samples;
        float volts;   // converter volts after the offset
        float current; // with 1e-6 A/V
    };
    // 100 samples of +1 V at the 10 V full scale sum to 100 x (32768 + 3276.8).
    const float plusOneVolt = 100 * (32768 + 3276.8f);
    const Case cases[] = {
        { "cathodic positive", 10, 0, 1, 1, plusOneVolt, 100, 1.0f, 1e-6f },
        { "anodic positive", 10, 0, 1, 0, plusOneVolt, 100, 1.0f, -1e-6f },
        { "calibrated offset and gain", 10, 0.01f, 1.25f, 1, plusOneVolt, 100, 0.99f, 0.792e-6f },
        { "one sample at mid scale", 10, 0, 1, 1, 32768, 1, 0.0f, 0.0f },
        { "3 V input range", 3, 0, 1, 1, 49152, 1, 1.5f, 1.5e-6f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRunEngine e;
        e.m_fAdcFullScale1 = c.fullScale;
        e.m_fAdcOffset1 = c.offset;
        e.m_fAdcGain1 = -c.calGain; // as the input ranges leave it
        e.m_bCathodicPositive = c.cathodicPositive;
        e.m_fCurrentScale = 1e-6f;
        EXPECT_NEAR(e.ReadingToVolts(c.raw, c.samples, 1), c.volts, 1e-5);
        EXPECT_NEAR(e.ReadingToCurrent(c.raw, c.samples, 1), c.current, 1e-11);
    }

    // A potential reading divides by the positive calibrated gain of the channel's range.
    CRunEngine e;
    g_calibration.m_fAdcGain3V[1] = 2.0f;
    e.m_fAdcFullScale2 = 3;
    EXPECT_NEAR(e.ReadingToPotential(49152, 1, 2), 0.75f, 1e-6);
    g_calibration.m_fAdcGain3V[1] = 1.0f;
    EXPECT_NEAR(e.ReadingToPotential(49152, 1, 2), 1.5f, 1e-6);
}

TEST(CRunEngine, Waits)
{
    CRunEngine e;
    plat::ClearScheduledActions();
    // PumpAndSleep(0) still drains twice: an action that schedules another sees both run.
    int runs = 0;
    plat::ScheduleAction(0, [&runs] {
        ++runs;
        plat::ScheduleAction(0, [&runs] { ++runs; });
    });
    e.PumpAndSleep(0);
    EXPECT_EQ(runs, 2);

    // A plain sleep drains nothing; a wait below one millisecond does not sleep.
    plat::ScheduleAction(0, [&runs] { ++runs; });
    const std::int64_t start = plat::MonotonicMs();
    e.SleepMs(5.9f);
    EXPECT_GE(plat::MonotonicMs() - start, 5);
    EXPECT_EQ(runs, 2);
    e.SleepMs(0.9f);
    e.PumpMessages();
    EXPECT_EQ(runs, 3);
    plat::ClearScheduledActions();
}
