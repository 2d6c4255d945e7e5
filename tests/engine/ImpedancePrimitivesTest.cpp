// The per-frequency arithmetic of the impedance measurements: the record's frequency grid with
// its moved bins, the sample clock's divisor, the bins, the averaging words, the cycle fit, the
// peak pick, the DAC range and the table addresses; the FFT impedance and the point's magnitude
// and phase on the engine's own buffers.
#include "engine/CRunEngine.h"
#include "engine/impedance/pointcorrections.h"
#include "engine/impedance/primitives.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace engine::imp;

TEST(ImpedancePrimitives, RecordGridAndMovedBins)
{
    struct Case
    {
        const char* what;
        float f;
        int decade;
        float expected;
    };
    const float q0 = 1e7f / 2048;
    const Case cases[] = {
        { "decade 0: bin 134 becomes 129", 654300.0f, 0, 129 * q0 },
        { "decade 0: bin 64 becomes 66", 312500.0f, 0, 66 * q0 },
        { "decade 0: bin 135 stays", 135 * q0 + 100, 0, 135 * q0 },
        { "decade 1: bin 205 becomes 206", 205 * 1e6f / 2048, 1, 206 * 1e6f / 2048 },
        { "decade 2: bin 2001 becomes 2000", 2001 * 1e5f / 2048, 2, 2000 * 1e5f / 2048 },
        { "halfway between bins 10 and 11 takes 10", 10.5f * 1e4f / 2048, 3, 10 * 1e4f / 2048 },
        { "decade 4 keeps its frequency", 333.3f, 4, 333.3f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(QuantizedFrequency(c.f, c.decade, 2048), c.expected);
    }
}

TEST(ImpedancePrimitives, ClockDivisor)
{
    // Above 1 MHz every divisor that is a multiple of 5 holds whole periods of a decade-0 grid
    // frequency: the smallest, 100, wins.
    for (int bin : { 205, 307, 400, 599 }) {
        SCOPED_TRACE(bin);
        const ClockDivisor d = FindClockDivisor(bin * 1e7f / 2048, 2048, 13);
        EXPECT_EQ(d.divisor, 100.0f);
        EXPECT_NEAR(d.match, 1.0f, 1e-6f);
    }
    // From 10 kHz down in mode 13 the window runs from 100 to 254.
    const ClockDivisor d = FindClockDivisor(5000.0f, 2048, 13);
    EXPECT_GE(d.divisor, 100.0f);
    EXPECT_LT(d.divisor, 255.0f);
    // A window without a divisor leaves 0.
    EXPECT_EQ(FindClockDivisor(0.0f, 2048, 13).divisor, 0.0f);
}

TEST(ImpedancePrimitives, Bins)
{
    // Below half the sample rate the bin is n f si; from fs / 2 up its image.
    EXPECT_EQ(ExpectedBin(1000.0f, 20e-6f, 2048), 41);
    EXPECT_EQ(ExpectedBin(75000.0f, 10e-6f, 2048), 512);
    EXPECT_EQ(ExpectedBin(50000.0f, 10e-6f, 2048), 1024);
    bool mirrored = true;
    EXPECT_EQ(FoldedBin(1e6f + 10000.0f, 10e-6f, 2048, mirrored), 205);
    EXPECT_FALSE(mirrored);
    EXPECT_EQ(FoldedBin(1e6f + 90000.0f, 10e-6f, 2048, mirrored), 205);
    EXPECT_TRUE(mirrored);
}

TEST(ImpedancePrimitives, AveragingWords)
{
    // 1 s over records of 2048 x 4 us: 97 sums, limited to 63; the hold delay of 4 us is 2.
    AveragingWords w = ImpedanceAveraging(1.0f, 4e-6f, 2048);
    EXPECT_EQ(w.sums, 63);
    EXPECT_EQ(w.holdDelay, 2);
    w = ImpedanceAveraging(0.1f, 1e-6f, 2048);
    EXPECT_EQ(w.holdDelay, 0);
    EXPECT_EQ(w.sums, 39);
    // A long interval: the delay code at most 255, a short time no sums.
    w = ImpedanceAveraging(0.001f, 1e-3f, 2048);
    EXPECT_EQ(w.holdDelay, 255);
    EXPECT_EQ(w.sums, 0);
}

TEST(ImpedancePrimitives, CycleFit)
{
    struct Case
    {
        const char* what;
        float f;
        int line;
        int periods;
        float frequency;
    };
    const Case cases[] = {
        // At 5 Hz and below the period in mains periods is rounded to a multiple of 4; a
        // remainder of exactly 2 rounds down.
        { "5 Hz: 10 mains periods, 8 of them", 5.0f, 50, 7, 6.25f },
        { "1 Hz: 50 mains periods, 48 of them", 1.0f, 50, 2, 1.0f / 0.96f },
        { "0.3 Hz: 168 mains periods, at least one period", 0.3f, 50, 1, 1.0f / 3.36f },
        // Above 5 Hz whole periods fill 50..99 (60..119) mains periods: a frequency that
        // already does stays.
        { "10 Hz at 50 Hz mains", 10.0f, 50, 0, 10.0f },
        { "12 Hz at 60 Hz mains", 12.0f, 60, 0, 12.0f },
        { "7.3 Hz moves onto 7.3 periods a second", 7.3f, 50, 0, 7.3f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CycleFit fit = FitCycles(c.f, c.line);
        if (c.periods > 0) {
            EXPECT_EQ(fit.periods, c.periods);
        } else {
            // The periods last one to two seconds of whole mains periods.
            const double seconds = fit.periods / fit.frequency;
            EXPECT_GE(seconds, 1.0 - 1e-5);
            EXPECT_LT(seconds, 2.0);
            const double mains = seconds * c.line;
            EXPECT_NEAR(mains, std::round(mains), 1e-3);
        }
        EXPECT_NEAR(fit.frequency, c.frequency, c.frequency * 1e-3f);
    }
}

TEST(ImpedancePrimitives, PeakPickAndDacRangeAndTables)
{
    const float re[] = { 0, 1, 3, 1, 0, 2, 2 };
    const float im[] = { 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(PeakBin(re, im, 2, 7), 2);
    EXPECT_EQ(PeakBin(re, im, 3, 7), 2);
    EXPECT_EQ(PeakBin(re, im, 5, 7), -1) << "the edge bin has no neighbour above";
    const float shared[] = { 0, 2, 2, 1 };
    EXPECT_EQ(PeakBin(shared, im, 2, 4), -1) << "two equal largest powers";

    struct Dac
    {
        float peak;
        int range;
    };
    for (const Dac& c : { Dac{ 4.0f, 0 },
                          Dac{ 1.0f, 1 },
                          Dac{ 0.1f, 2 },
                          Dac{ 0.05f, 3 },
                          Dac{ 0.02f, 4 },
                          Dac{ 0.005f / 0.70710677f, 5 } }) {
        SCOPED_TRACE(c.peak);
        EXPECT_EQ(DacRangeForPeak(c.peak), c.range);
    }

    EXPECT_EQ(TableStartLong(1, 7), 36000);
    EXPECT_EQ(TableStartShort(1, 7), 53600);
    EXPECT_EQ(TableStartLong(10, 7), 0);
    EXPECT_EQ(TableStartShort(10, 7), 50000);
    EXPECT_EQ(TableStartLong(0, 7), 7);
    EXPECT_EQ(TableStartShort(11, 7), 50007);

    // Each bound typed as it stands falls in the row it closes.
    using R = std::array<int, 3>;
    EXPECT_EQ(ReferenceRanges(0.02f), (R{ 4, 4, 5 }));
    EXPECT_EQ(ReferenceRanges(0.1f), (R{ 4, 4, 4 }));
    EXPECT_EQ(ReferenceRanges(0.105f), (R{ 4, 4, 4 }));
    EXPECT_EQ(ReferenceRanges(0.12f), (R{ 3, 3, 4 }));
    EXPECT_EQ(ReferenceRanges(0.15f), (R{ 3, 3, 4 }));
    EXPECT_EQ(ReferenceRanges(0.5f), (R{ 3, 3, 3 }));
}

TEST(ImpedancePrimitives, PointCorrections)
{
    EXPECT_EQ(ReferenceEntry(1, 500000.0f), 10) << "420 to 500 kHz includes 500 kHz";
    EXPECT_EQ(ReferenceEntry(1, 500100.0f), 9);
    EXPECT_EQ(ReferenceEntry(0, 2.95e6f), 0);
    EXPECT_EQ(ReferenceEntry(0, 1.2e6f), 6);
    EXPECT_EQ(ReferenceEntry(2, 9985.4f), 30);
    EXPECT_EQ(ReferenceEntry(3, 5000.0f), -1);

    EXPECT_FLOAT_EQ(FixedPhaseShift(3, 976.5625f), 0.0f) << "decade 3's lowest point";
    EXPECT_FLOAT_EQ(FixedPhaseShift(3, 8254.0f), -0.5f);
    EXPECT_FLOAT_EQ(FixedPhaseShift(3, 3000.0f), -0.3f) << "the gap between 2.9 and 3.5 kHz";
    EXPECT_FLOAT_EQ(FixedPhaseShift(4, 825.4f), -1.0f);
    EXPECT_FLOAT_EQ(FixedPhaseShift(4, 100.0f), -0.1f);
    EXPECT_FLOAT_EQ(FixedPhaseShift(5, 50.0f), 0.0f);

    // The jump at decade 1's lowest point continues the previous step.
    const std::vector<float> h = { 0, -10, -11, -12, -13 };
    EXPECT_FLOAT_EQ(FilterPhaseJump(-40.0f, 1, 99964.5f, 5, h), -14.0f);
    EXPECT_FLOAT_EQ(FilterPhaseJump(-14.5f, 1, 99964.5f, 5, h), -14.5f) << "no jump";
    EXPECT_FLOAT_EQ(FilterPhaseJump(-40.0f, 1, 99964.5f, 4, h), -40.0f) << "index 4 or less";
    EXPECT_FLOAT_EQ(FilterPhaseJump(-40.0f, 1, 120000.0f, 5, h), -40.0f) << "not the lowest point";
}

namespace {

// Synthetic records of n samples in the engine's FFT arrays: the current (A) at 0..n-1, the
// potential (V) at n..2n-1, `cycles` periods each, the current leading by `lead` degrees.
void FillRecords(CRunEngine& e, int n, int cycles, float amps, float ohms, float lead)
{
    const double w = 2 * M_PI * cycles / n;
    for (int j = 0; j < n; ++j) {
        e.m_pFftRe[j] = static_cast<float>(amps * std::sin(w * j + lead * M_PI / 180));
        e.m_pFftRe[n + j] = static_cast<float>(amps * ohms * std::sin(w * j));
        e.m_pFftIm[j] = e.m_pFftIm[n + j] = 0;
    }
    e.m_params[266] = n;
    e.m_iComp = cycles;
}

} // namespace

TEST(ImpedanceEngine, FftImpedanceOfSyntheticRecords)
{
    CRunEngine e;
    ASSERT_GE(e.BufferCapacity(), 4096);
    FillRecords(e, 2048, 41, 1e-4f, 1000.0f, 0.0f);
    e.ComputeImpedanceByFft();
    EXPECT_NEAR(e.m_fZRatio, 1000.0f, 0.01f);
    EXPECT_NEAR(e.m_fZPhase, 0.0f, 1e-3f);

    FillRecords(e, 2048, 41, 1e-4f, 1000.0f, 90.0f);
    e.ComputeImpedanceByFft();
    EXPECT_NEAR(e.m_fZRatio, 1000.0f, 0.01f);
    EXPECT_NEAR(e.m_fZPhase, -90.0f, 1e-3f);

    // Two equal largest powers around the expected bin leave the previous peak in place.
    e.m_fPeakRe = 7;
    e.m_fPeakIm = 8;
    std::fill(e.m_pFftRe, e.m_pFftRe + 8, 0.0f);
    std::fill(e.m_pFftIm, e.m_pFftIm + 8, 0.0f);
    e.m_pFftRe[3] = e.m_pFftRe[4] = 1;
    e.m_iComp = 4;
    e.PickFftPeak();
    EXPECT_EQ(e.m_fPeakRe, 7);
    EXPECT_EQ(e.m_fPeakIm, 8);
}

TEST(ImpedanceEngine, MagnitudeAndPhaseOfTheNewestPoint)
{
    CRunEngine e;
    const int half = e.BufferCapacity() / 2;
    struct Case
    {
        float re, im, magnitude, phase;
    };
    for (const Case& c : { Case{ 1, -1, 1.41421f, 45 }, Case{ -1, 0, 1, -180 }, Case{ 0, -5, 5, -90 } }) {
        e.m_iPointCount = 0;
        e.m_pY[0] = c.re;
        e.m_pY[half] = c.im;
        e.ComputeImpedanceMagnitudePhase();
        EXPECT_NEAR(e.m_fImpMagnitude, c.magnitude, 1e-5f);
        EXPECT_NEAR(e.m_fImpPhase, c.phase, 1e-4f);
    }
    // With n = 2 nothing is smoothed; with a window's five values the newest are.
    const float re[] = { 10, 20, 5, 40, 0 };
    for (int i = 0; i < 5; ++i) {
        e.m_pY[i] = re[i];
        e.m_pY[half + i] = -re[i];
    }
    e.m_iPointCount = 2;
    e.ComputeImpedanceMagnitudePhase();
    EXPECT_EQ(e.m_pY[2], 5.0f);
    EXPECT_EQ(e.m_pY[half + 2], -5.0f);
    e.m_iPointCount = 4;
    e.ComputeImpedanceMagnitudePhase();
    EXPECT_NE(e.m_pY[4], 0.0f);
    EXPECT_FLOAT_EQ(e.m_pY[half + 4], -e.m_pY[4]);
    EXPECT_FLOAT_EQ(e.m_fImpMagnitude, std::sqrt(2.0f) * std::fabs(e.m_pY[4]));
}
