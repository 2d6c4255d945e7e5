// The system's one complex FFT: convention, accuracy, long records and refused lengths.
#include "dataproc/fft.h"

#include "ReferenceData.h"
#include "dataproc/CDataMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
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
