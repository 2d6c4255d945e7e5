// The system's one complex FFT: convention, accuracy, long records and refused lengths; the
// same results bit for bit as the radix-2 algorithm written out plainly; the double-precision
// transform and its progress.
#include "dataproc/fft.h"

#include "ReferenceData.h"
#include "dataproc/CDataMath.h"
#include "dataproc/workprogress.h"
#include "platform/parallel.h"
#include "support/OneCpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using Complex = std::complex<double>;

struct FftCase
{
    const char* what;
    int n;
    std::vector<Complex> (*input)(int n);
    Complex (*want)(int n, int j);
};

std::vector<Complex> Impulse(int n, int at)
{
    std::vector<Complex> x(static_cast<std::size_t>(n));
    x[static_cast<std::size_t>(at)] = 1.0;
    return x;
}

// exp(+2 pi i cycles j / n): all of it lands in bin `cycles` under the negative exponent.
std::vector<Complex> Tone(int n, int cycles)
{
    std::vector<Complex> x;
    for (int j = 0; j < n; ++j)
        x.push_back(std::polar(1.0, 2 * M_PI * cycles * j / n));
    return x;
}

TEST(ComplexFft, ForwardTransformWithNegativeExponent)
{
    const FftCase cases[] = {
        { "impulse at 1 of 8",
          8,
          [](int n) { return Impulse(n, 1); },
          [](int n, int j) { return std::polar(1.0, -2 * M_PI * j / n); } },
        { "impulse at 0 of 16", 16, [](int n) { return Impulse(n, 0); }, [](int, int) { return Complex(1.0); } },
        { "all ones of 8",
          8,
          [](int n) { return std::vector<Complex>(static_cast<std::size_t>(n), 1.0); },
          [](int n, int j) { return Complex(j == 0 ? n : 0.0); } },
        { "one cycle of 32",
          32,
          [](int n) { return Tone(n, 1); },
          [](int n, int j) { return Complex(j == 1 ? n : 0.0); } },
        // Spans above the twiddle table's chunk of 512 points.
        { "123 cycles of 4096",
          4096,
          [](int n) { return Tone(n, 123); },
          [](int n, int j) { return Complex(j == 123 ? n : 0.0); } },
        { "two points",
          2,
          [](int) {
              return std::vector<Complex>{ 3.0, Complex(1.0, 2.0) };
          },
          [](int, int j) { return j == 0 ? Complex(4.0, 2.0) : Complex(2.0, -2.0); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Complex> x = c.input(c.n);
        std::vector<float> re;
        std::vector<float> im;
        for (const Complex& v : x) {
            re.push_back(static_cast<float>(v.real()));
            im.push_back(static_cast<float>(v.imag()));
        }
        ASSERT_TRUE(dataproc::ComplexFft(re.data(), im.data(), c.n));
        const double tolerance = 2e-6 * c.n;
        for (int j = 0; j < c.n; ++j) {
            const Complex want = c.want(c.n, j);
            EXPECT_NEAR(re[static_cast<std::size_t>(j)], want.real(), tolerance) << "bin " << j;
            EXPECT_NEAR(im[static_cast<std::size_t>(j)], want.imag(), tolerance) << "bin " << j;
        }
    }
}

TEST(ComplexFft, RandomRecordAgreesWithNumpyAndTheDirectSum)
{
    const std::vector<double> ref = ectest::LoadReference("fft64.txt");
    ASSERT_EQ(ref.size(), 64u * 4);
    CDataMath m;
    for (int k = 0; k < 64; ++k) {
        m.m_pWorkRe[k] = static_cast<float>(ref[4 * k]);
        m.m_pWorkIm[k] = static_cast<float>(ref[4 * k + 1]);
    }
    ASSERT_TRUE(m.FFT(64));
    for (int j = 0; j < 64; ++j) {
        Complex direct;
        for (int k = 0; k < 64; ++k)
            direct += Complex(ref[4 * k], ref[4 * k + 1]) * std::polar(1.0, -2 * M_PI * j * k / 64);
        EXPECT_NEAR(m.m_pWorkRe[j], ref[4 * j + 2], 1e-5) << "bin " << j;
        EXPECT_NEAR(m.m_pWorkIm[j], ref[4 * j + 3], 1e-5) << "bin " << j;
        EXPECT_NEAR(m.m_pWorkRe[j], direct.real(), 1e-5) << "bin " << j;
        EXPECT_NEAR(m.m_pWorkIm[j], direct.imag(), 1e-5) << "bin " << j;
    }

    // The inverse convention (conjugate, scale by 1 / N, forward) gives the record back.
    ASSERT_TRUE(m.InverseFFT(64));
    for (int k = 0; k < 64; ++k) {
        EXPECT_NEAR(m.m_pWorkRe[k], ref[4 * k], 1e-6) << "point " << k;
        EXPECT_NEAR(-m.m_pWorkIm[k], ref[4 * k + 1], 1e-6) << "point " << k;
    }
}

// The transform as the algorithm states it, one pass after the other: bit reversal, butterflies
// with the twiddle recurrence per pass, exchange of bins k and n - k.
void PlainFft(float* re, float* im, int n)
{
    for (int i = 0, j = 0; i < n; ++i) {
        if (j > i) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        int bit = n >> 1;
        while (bit >= 1 && j >= bit) {
            j -= bit;
            bit >>= 1;
        }
        j += bit;
    }
    std::vector<double> twr;
    std::vector<double> twi;
    for (int span = 1; span < n; span <<= 1) {
        const double theta = 6.28318530717959 / (2.0 * span);
        const double half = std::sin(0.5 * theta);
        const double pr = -2.0 * half * half;
        const double pi = std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        twr.clear();
        twi.clear();
        for (int k = 0; k < span; ++k) {
            twr.push_back(wr);
            twi.push_back(wi);
            const double w = wr;
            wr = w * pr - wi * pi + wr;
            wi = wi * pr + w * pi + wi;
        }
        for (int g = 0; g < n; g += 2 * span) {
            for (int k = 0; k < span; ++k) {
                const int a = g + k;
                const int b = a + span;
                const float tr = static_cast<float>(twr[k] * re[b] - twi[k] * im[b]);
                const float ti = static_cast<float>(twr[k] * im[b] + twi[k] * re[b]);
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
            }
        }
    }
    for (int k = 1; k < n / 2; ++k) {
        std::swap(re[k], re[n - k]);
        std::swap(im[k], im[n - k]);
    }
}

// The same uniform numbers in [-1, 1) on every run.
std::vector<float> Random(int n, std::uint32_t seed)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
    return v;
}

// The transform of a random record of 2^bits points gives the plain algorithm's bits.
void ExpectPlainBits(int bits)
{
    SCOPED_TRACE(bits);
    const int n = 1 << bits;
    std::vector<float> re = Random(n, 11u * bits);
    std::vector<float> im = Random(n, 13u * bits + 1);
    re[0] = -0.0f;
    std::vector<float> wantRe = re;
    std::vector<float> wantIm = im;
    PlainFft(wantRe.data(), wantIm.data(), n);
    ASSERT_TRUE(dataproc::ComplexFft(re.data(), im.data(), n));
    ASSERT_EQ(std::memcmp(re.data(), wantRe.data(), re.size() * sizeof(float)), 0);
    ASSERT_EQ(std::memcmp(im.data(), wantIm.data(), im.size() * sizeof(float)), 0);
}

TEST(ComplexFft, SameBitsAsThePlainAlgorithm)
{
    // Up to 2^22 points: the blocks that fit the caches, the spans joined two per sweep and the
    // spans above the kept twiddle table (2^21 and 2^22) all take their turn.
    for (int bits = 1; bits <= 22; ++bits)
        ExpectPlainBits(bits);
}

// A transform long enough to run on threads gives the same bits whether the process may use every
// CPU or only one (taskset -c 0), in single and in double precision.
TEST(ComplexFft, SameBitsOnOneCpuAsOnAll)
{
    const int n = 1 << 22;
    const std::vector<float> re = Random(n, 71u);
    const std::vector<float> im = Random(n, 73u);
    std::vector<float> allRe = re;
    std::vector<float> allIm = im;
    ASSERT_TRUE(dataproc::ComplexFft(allRe.data(), allIm.data(), n));
    std::vector<double> allRe2(re.begin(), re.end());
    std::vector<double> allIm2(im.begin(), im.end());
    ASSERT_TRUE(dataproc::ComplexFft(allRe2.data(), allIm2.data(), n));

    std::vector<float> oneRe = re;
    std::vector<float> oneIm = im;
    std::vector<double> oneRe2(re.begin(), re.end());
    std::vector<double> oneIm2(im.begin(), im.end());
    ectest::RunOnOneCpu([&] {
        ASSERT_EQ(plat::UsableCpus(), 1u);
        ASSERT_TRUE(dataproc::ComplexFft(oneRe.data(), oneIm.data(), n));
        ASSERT_TRUE(dataproc::ComplexFft(oneRe2.data(), oneIm2.data(), n));
    });
    EXPECT_EQ(std::memcmp(oneRe.data(), allRe.data(), re.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(oneIm.data(), allIm.data(), im.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(oneRe2.data(), allRe2.data(), allRe2.size() * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(oneIm2.data(), allIm2.data(), allIm2.size() * sizeof(double)), 0);
}

TEST(ComplexFftSlow, SameBitsAsThePlainAlgorithmUpTo16MPoints)
{
    // The longest records the system transforms: an odd and an even count of spans above the
    // kept twiddle table.
    for (int bits = 23; bits <= 24; ++bits)
        ExpectPlainBits(bits);
}

TEST(ComplexFft, DoublePrecisionTransform)
{
    // Random records against the direct sum, and one tone in a record long enough for the spans
    // above the kept table.
    for (int n : { 2, 8, 64, 1024 }) {
        SCOPED_TRACE(n);
        const std::vector<float> a = Random(n, 5u);
        const std::vector<float> b = Random(n, 6u);
        std::vector<double> re(a.begin(), a.end());
        std::vector<double> im(b.begin(), b.end());
        ASSERT_TRUE(dataproc::ComplexFft(re.data(), im.data(), n));
        for (int j = 0; j < n; j += std::max(1, n / 64)) {
            Complex direct;
            for (int k = 0; k < n; ++k)
                direct += Complex(a[k], b[k]) * std::polar(1.0, -2 * M_PI * (static_cast<long long>(j) * k % n) / n);
            EXPECT_NEAR(re[j], direct.real(), 1e-12 * n) << "bin " << j;
            EXPECT_NEAR(im[j], direct.imag(), 1e-12 * n) << "bin " << j;
        }
    }
    const long long n = 1LL << 21;
    const long long cycles = 12345;
    std::vector<double> re(n);
    std::vector<double> im(n);
    for (long long j = 0; j < n; ++j) {
        const double phase = 2 * M_PI * static_cast<double>(cycles * j % n) / static_cast<double>(n);
        re[j] = std::cos(phase);
        im[j] = std::sin(phase);
    }
    ASSERT_TRUE(dataproc::ComplexFft(re.data(), im.data(), n));
    double worst = 0.0;
    for (long long j = 0; j < n; ++j) {
        const double want = j == cycles ? static_cast<double>(n) : 0.0;
        worst = std::max(worst, std::abs(Complex(re[j] - want, im[j])));
    }
    EXPECT_LT(worst, 1e-6);
}

TEST(ComplexFft, ProgressAndStop)
{
    struct Recorder : dataproc::WorkProgress
    {
        bool Continue(double fraction) override
        {
            seen.push_back(fraction);
            return static_cast<int>(seen.size()) < stopAfter;
        }
        std::vector<double> seen;
        int stopAfter = 1 << 30;
    };
    const long long n = 1LL << 21;
    std::vector<double> re(n, 1.0);
    std::vector<double> im(n, 0.0);
    Recorder all;
    ASSERT_TRUE(dataproc::ComplexFft(re.data(), im.data(), n, &all));
    ASSERT_GT(all.seen.size(), 10u);
    EXPECT_TRUE(std::is_sorted(all.seen.begin(), all.seen.end()));
    EXPECT_GT(all.seen.front(), 0.0);
    EXPECT_DOUBLE_EQ(all.seen.back(), 1.0);
    EXPECT_DOUBLE_EQ(re[0], static_cast<double>(n));

    Recorder stop;
    stop.stopAfter = 3;
    EXPECT_EQ(dataproc::ComplexFft(re.data(), im.data(), n, &stop), 0);
    EXPECT_EQ(stop.seen.size(), 3u);
}

TEST(ComplexFft, RefusesLengthsThatAreNotPowersOfTwo)
{
    // Such a length would make the butterflies address points past the record: refused, the
    // arrays untouched.
    for (int n : { 0, 1, 3, 6, 12, 100, -8 }) {
        SCOPED_TRACE(n);
        std::vector<float> re(128, 1.5f);
        std::vector<float> im(128, -0.5f);
        EXPECT_EQ(dataproc::ComplexFft(re.data(), im.data(), n), 0);
        EXPECT_EQ(re, std::vector<float>(128, 1.5f));
        EXPECT_EQ(im, std::vector<float>(128, -0.5f));
    }
    // The core also refuses a length beyond its buffers.
    CDataMath m(64);
    m.m_pWorkRe[0] = 2.0f;
    EXPECT_EQ(m.FFT(128), 0);
    EXPECT_EQ(m.InverseFFT(128), 0);
    EXPECT_EQ(m.m_pWorkRe[0], 2.0f);
    EXPECT_EQ(m.FFT(24), 0);
}

TEST(ComplexFft, PaddedLengths)
{
    const struct
    {
        long long n;
        int padded;
    } cases[] = { { 0, 2 },     { 1, 2 },           { 2, 2 },           { 3, 4 },
                  { 100, 128 }, { 131072, 131072 }, { 131073, 262144 }, { 3LL << 40, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(dataproc::PaddedLength(c.n), c.padded) << c.n;
}

} // namespace
