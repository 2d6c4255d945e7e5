// Fourier spectrum, Fourier interpolation, the harmonic band filter and the Fourier-domain
// semi-integral.
#include "dataproc/CDataMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

TEST(FourierSpectrum, MagnitudeOfAConstantAndItsPartBlocks)
{
    // The 100 points are padded with zeros to 128, the next power of two. Bin 0 is the sum of the
    // points, 200, divided by the padded length: 1.5625.
    CDataMath m;
    std::fill(m.m_pY, m.m_pY + 100, 2.0f);
    m.FourierSpectrum(0, 100);
    // The block offsets below depend on this length: magnitude from 0, imaginary part from 128,
    // real part from 256. A wrong count therefore ends the test here.
    ASSERT_EQ(m.m_nCount, 128);
    EXPECT_FLOAT_EQ(m.m_pY[0], 100 * 2.0f / 128);
    EXPECT_FLOAT_EQ(m.m_pY[2 * 128], 100 * 2.0f / 128) << "real part block";
    EXPECT_FLOAT_EQ(m.m_pY[128], 0.0f) << "imaginary part block";
    for (int k = 0; k < 128; ++k)
        EXPECT_EQ(m.m_pX[k], static_cast<float>(k));

    // On the log scale a zero magnitude becomes -38.
    CDataMath zero;
    zero.m_iSpectrumLog = 1;
    zero.FourierSpectrum(0, 16);
    EXPECT_EQ(zero.m_pY[3], -38.0f);
    // Index 16 + 3 lies in the imaginary block, so the floor for zero applies to the part blocks
    // as well as to the magnitude.
    EXPECT_EQ(zero.m_pY[16 + 3], -38.0f);
    CDataMath logged;
    std::fill(logged.m_pY, logged.m_pY + 100, 2.0f);
    logged.m_iSpectrumLog = 1;
    logged.FourierSpectrum(0, 100);
    EXPECT_FLOAT_EQ(logged.m_pY[0], std::log10(200.0f / 128));
}

TEST(FourierSpectrum, PartsAndFrequencyUnits)
{
    // An impulse at index 1 of 8 points: X[k] = exp(-2 pi i k / 8). Choice 1 ("Real") writes the
    // real part, choice 2 ("Imag") the imaginary part, each divided by N.
    for (int choice : { 1, 2 }) {
        CDataMath m;
        m.m_pY[1] = 1.0f;
        m.m_iSpectrumY = choice;
        m.FourierSpectrum(0, 8);
        for (int k = 0; k < 8; ++k) {
            // The imaginary part carries the minus sign of the forward transform: bin 2 gives
            // -sin(pi / 2) / 8 = -0.125. A transform of the opposite sign would pass the real
            // choice and fail here.
            const double want = choice == 2 ? -std::sin(2 * M_PI * k / 8) / 8 : std::cos(2 * M_PI * k / 8) / 8;
            EXPECT_NEAR(m.m_pY[k], want, 1e-7) << "choice " << choice << " bin " << k;
        }
        EXPECT_EQ(m.m_pY[8], 0.0f) << "no part blocks for a single part";
    }

    // On a sweep the interval is a potential, so the scan rate turns it into time: 0.002 / 0.05 =
    // 0.04 s a point, 2.56 s for 64 points and about 0.39 per second for each bin. A staircase
    // uses its step period instead, 64 * 0.25 = 16 s, or 0.0625 for each bin.
    const struct
    {
        const char* what;
        int technique;
        int unit;
        double perBin; // x of bin 1 with N = 64, interval 0.002, rate 0.05, step period 0.25
    } cases[] = {
        { "bin number", 0, 0, 1.0 },
        { "sweep, per second", 0, 1, 0.05 / (64 * 0.002) },
        { "staircase, per step period", 2, 1, 1.0 / (64 * 0.25) },
        { "sweep, per volt", 1, 2, 1.0 / (64 * 0.002) },
        { "time data, per second", 4, 1, 1.0 / (64 * 0.002) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDataMath m;
        m.m_iTechnique = c.technique;
        m.m_iSpectrumX = c.unit;
        m.m_fSampleInterval = 0.002f;
        m.m_fScanRate = 0.05f;
        m.m_fStepPeriod = 0.25f;
        // The 50 points are padded to 64, and the bin width follows the padded length. No data is
        // loaded because only the x axis is checked.
        m.FourierSpectrum(0, 50);
        EXPECT_NEAR(m.m_pX[1], c.perBin, 1e-6 * c.perBin);
        EXPECT_NEAR(m.m_pX[63], 63 * c.perBin, 1e-6 * 63 * c.perBin);
    }
}

TEST(FourierInterpolation, KeepsTheInputPointsAndStaysInItsRange)
{
    const struct
    {
        const char* what;
        int length;
        int start;
        int n;
        int factor;
    } cases[] = {
        { "16 points by 4", 256, 0, 16, 4 },
        { "12 points by 2 from 10", 256, 10, 12, 2 },
        { "5 points by 2 after garbage", 32, 3, 5, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDataMath m(c.length);
        // The buffer around the input holds 1e30. Reading even one such value into the transform
        // would push the result far past the limit of 10 below, and a write outside the result
        // would replace it.
        std::fill(m.m_pY, m.m_pY + c.length, 1e30f);
        std::vector<float> input;
        for (int j = 0; j < c.n; ++j)
            input.push_back(static_cast<float>(std::sin(0.9 * j) + 0.3 * j));
        std::copy(input.begin(), input.end(), m.m_pY + c.start);
        m.InterpolateFT(c.start, c.start + c.n, c.factor);
        // Input point j lands at start + j * factor. The case of 12 points by 2 from 10 fills 10
        // to 33, so index 34 must still hold 1e30.
        for (int j = 0; j < c.n; ++j)
            EXPECT_NEAR(m.m_pY[c.start + j * c.factor], input[static_cast<std::size_t>(j)], 1e-5) << "point " << j;
        for (int j = 0; j < c.n * c.factor; ++j)
            EXPECT_LT(std::fabs(m.m_pY[c.start + j]), 10.0f) << "new point " << j;
        EXPECT_EQ(m.m_pY[c.start + c.n * c.factor], 1e30f) << "nothing beyond the result";
        if (c.start > 0) {
            EXPECT_EQ(m.m_pY[c.start - 1], 1e30f) << "nothing before the range";
        }
    }

    // A request that does not fit the buffers, or a factor that is not a power of two (the
    // longer transform would not exist), changes nothing.
    CDataMath small(64);
    std::fill(small.m_pY, small.m_pY + 16, 1.0f);
    // The odd value at index 3 would move to index 24 under a factor of 8, which makes a wrongly
    // accepted request visible. That request needs 128 places of 64; the factor 3 would fit with
    // 48 but is refused all the same, and so is the range of a single point.
    small.m_pY[3] = 2.0f;
    small.InterpolateFT(0, 16, 8);
    small.InterpolateFT(0, 16, 3);
    small.InterpolateFT(0, 1, 2);
    EXPECT_EQ(small.m_pY[16], 0.0f);
    EXPECT_EQ(small.m_pY[3], 2.0f);
}

TEST(HarmonicBand, KeepsFortyBinsAroundTheHarmonicAndItsMirror)
{
    // Both cosines complete whole periods in 256 points, so each occupies only its own bin and the
    // mirror: 5 with 251, 60 with 196. Each component can then be kept or removed without leaking
    // into the others.
    auto load = [](CDataMath& m) {
        for (int j = 0; j < 256; ++j)
            m.m_pY[j] =
                static_cast<float>(0.5 + std::cos(2 * M_PI * 5 * j / 256) + 2 * std::cos(2 * M_PI * 60 * j / 256));
    };
    // A band around bin 5 reaches down past bin 0, so the constant survives along with the fifth
    // harmonic and only bin 60 goes. Around bin 60 both the constant and bin 5 fall outside.
    const struct
    {
        const char* what;
        int bin;
        double constant;
        double fifth;
        double sixtieth;
    } cases[] = {
        { "band around bin 60", 60, 0.0, 0.0, 2.0 },
        { "band around bin 5 zeroes nothing below it", 5, 0.5, 1.0, 0.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDataMath m;
        load(m);
        m.FilterHarmonicBand(256, c.bin);
        for (int j = 0; j < 256; ++j) {
            const double want = c.constant + c.fifth * std::cos(2 * M_PI * 5 * j / 256)
                + c.sixtieth * std::cos(2 * M_PI * 60 * j / 256);
            EXPECT_NEAR(m.m_pY[j], want, 1e-5) << "at " << j;
        }
    }
    CDataMath odd;
    load(odd);
    // The first value is 0.5 + 1 + 2 = 3.5, and filtering would lower it by removing the constant
    // and bin 5.
    const float first = odd.m_pY[0];
    odd.FilterHarmonicBand(200, 60);
    EXPECT_EQ(odd.m_pY[0], first) << "not a power of two: unchanged";
}

TEST(FourierSemiIntegral, MatchesTheCausalConvolutionWithItsKernel)
{
    const int n = 20;
    const float h = 0.04f;
    std::vector<double> y;
    for (int j = 0; j < n; ++j)
        y.push_back(std::cos(0.4 * j) + 1.0);
    CDataMath m;
    std::copy(y.begin(), y.end(), m.m_pY);
    m.m_iSemiMode = 1;
    m.m_fSampleInterval = h;
    m.FftSemiConvolve(0, n);
    for (int i = 0; i < n; ++i) {
        double want = 0.0;
        // The sum stops at j = i because later points must not influence earlier results, as they
        // would if the transform wrapped around. At i = 1 it is 2 / sqrt(2) + 1.92106 = 3.33527,
        // times sqrt(0.04) about 0.667. This kernel differs from the G1 weights that SemiConvolve
        // uses.
        for (int j = 0; j <= i; ++j)
            want += y[static_cast<std::size_t>(j)] / std::sqrt(i - j + 1.0);
        EXPECT_NEAR(m.m_pY[i], want * std::sqrt(h), 1e-5) << "at " << i;
    }
    // Below 14 points nothing changes.
    CDataMath few;
    few.m_pY[0] = 3.0f;
    // The range holds 13 points, one fewer than the smallest the method works on.
    few.FftSemiConvolve(0, 13);
    EXPECT_EQ(few.m_pY[0], 3.0f);
}

} // namespace
