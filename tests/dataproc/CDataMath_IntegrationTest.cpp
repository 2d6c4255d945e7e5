// Trapezoid integration, G1 semi-integration and semi-differentiation (direct sums and the
// Fourier convolution of long records, progress and stop), arithmetic.
#include "ReferenceData.h"
#include "dataproc/CDataMath.h"
#include "dataproc/g1sums.h"
#include "dataproc/workprogress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Integrate replaces y in place by its running integral, starting from 0 at the first point of the
// range. A single point has no interval to integrate over and keeps its value.
TEST(Integrate, CumulativeTrapezoid)
{
    // In the ramp the trapezoids are 1, 3 and 5, which add up to 1, 4 and 9. The interval's sign
    // is dropped, so data recorded with a falling potential integrates like rising data.
    const struct
    {
        const char* what;
        float interval;
        std::vector<float> y;
        std::vector<float> want;
    } cases[] = {
        { "ones at 0.5", 0.5f, { 1, 1, 1, 1 }, { 0, 0.5f, 1.0f, 1.5f } },
        { "negative interval counts as positive", -0.5f, { 1, 1, 1, 1 }, { 0, 0.5f, 1.0f, 1.5f } },
        { "ramp", 1.0f, { 0, 2, 4, 6 }, { 0, 1, 4, 9 } },
        { "one point is too few", 1.0f, { 7 }, { 7 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDataMath m;
        std::copy(c.y.begin(), c.y.end(), m.m_pY + 5);
        m.m_fSampleInterval = c.interval;
        m.Integrate(5, 5 + static_cast<int>(c.y.size()));
        for (std::size_t k = 0; k < c.want.size(); ++k)
            EXPECT_FLOAT_EQ(m.m_pY[5 + k], c.want[k]) << "at " << k;
    }

    const std::vector<double> ref = ectest::LoadReference("cumtrapz.txt");
    // The file holds 50 pairs, the input at 2k and its integral at 2k + 1.
    ASSERT_EQ(ref.size(), 100u);
    CDataMath m;
    for (int k = 0; k < 50; ++k)
        m.m_pY[k] = static_cast<float>(ref[2 * k]);
    m.m_fSampleInterval = 0.25f;
    m.Integrate(0, 50);
    for (int k = 0; k < 50; ++k)
        EXPECT_NEAR(m.m_pY[k], ref[2 * k + 1], 1e-5) << "at " << k;
    EXPECT_EQ(m.m_fSampleInterval, 0.25f);
}

TEST(SemiIntegral, G1WeightsAndTheSemiIntegralOfOnes)
{
    // Weights 1, 1/2, 3/8, 5/16, 35/128 ...; the semi-integral of ones sums them, times the
    // square root of the interval.
    const double sums[] = { 1, 1.5, 1.875, 2.1875, 2.4609375, 2.70703125 };
    for (float interval : { 1.0f, 0.25f, -0.25f }) {
        SCOPED_TRACE(interval);
        CDataMath m;
        std::fill(m.m_pY, m.m_pY + 6, 1.0f);
        m.m_iSemiMode = 1;
        m.m_fSampleInterval = interval;
        m.SemiConvolve(0, 6);
        // The root is taken of the interval's magnitude; -0.25 gives 0.5 like 0.25, where the
        // signed value would give NaN.
        const double root = std::sqrt(std::fabs(interval));
        for (int k = 0; k < 6; ++k)
            EXPECT_FLOAT_EQ(m.m_pY[k], static_cast<float>(sums[k] * root)) << "at " << k;
        // The weights stay readable in m_pWorkRe after the call, so they can be checked apart from
        // the sums: 5/16 at index 3.
        EXPECT_FLOAT_EQ(m.m_pWorkRe[3], 0.3125f);
        EXPECT_FLOAT_EQ(m.m_pWorkRe[4], 35.0f / 128);
    }

    // Random data against the direct sum in double, over a length that leaves a partial block.
    const std::vector<double> ref = ectest::LoadReference("semiint.txt");
    ASSERT_EQ(ref.size(), 206u);
    CDataMath m;
    for (int k = 0; k < 103; ++k)
        m.m_pY[20 + k] = static_cast<float>(ref[2 * k]);
    m.m_fSampleInterval = 0.01f;
    // The range runs from 20 up to but not including 123, which is the 103 points loaded above.
    m.SemiIntegrate(20, 123);
    for (int k = 0; k < 103; ++k)
        EXPECT_NEAR(m.m_pY[20 + k], ref[2 * k + 1], 1e-6) << "at " << k;
}

TEST(SemiIntegral, SemiDerivativeIsTheSemiIntegralOfTheDerivative)
{
    // y = x at interval 0.01: the derivative is 1, so the semi-derivative is the semi-integral
    // of ones, sqrt(0.01) (1, 1.5, 1.875 ...), whatever the derivative settings.
    CDataMath m;
    for (int k = 0; k < 12; ++k)
        m.m_pY[k] = static_cast<float>(0.01 * k);
    m.m_iSemiMode = 0;
    m.m_fSampleInterval = 0.01f;
    // A derivative over 25 points could not even fit into this record of 12. The settings are
    // there to show that the semi-derivative does not use them.
    m.m_nDerivPoints = 25;
    m.m_iDerivOrder = 3;
    m.SemiConvolve(0, 12);
    EXPECT_NEAR(m.m_pY[0], 0.1, 1e-5);
    EXPECT_NEAR(m.m_pY[1], 0.15, 1e-5);
    // At index 3 the four weights sum to 2.1875, times sqrt(0.01) = 0.1.
    EXPECT_NEAR(m.m_pY[3], 0.21875, 1e-5);

    CDataMath few;
    std::fill(few.m_pY, few.m_pY + 4, 1.0f);
    few.SemiConvolve(0, 4);
    EXPECT_EQ(few.m_pY[3], 1.0f) << "below 5 points nothing changes";
}

// G1 weights of n points, as the core makes them.
std::vector<float> G1Weights(int n)
{
    std::vector<float> w(static_cast<std::size_t>(n));
    // The running product stays in double and is rounded only when stored, so rounding errors do
    // not build up in single precision over long records.
    double v = 1.0;
    for (int k = 0; k < n; ++k) {
        // Each weight follows from the one before: 1, then times 1/2, times 3/4 for 3/8, times 5/6
        // for 5/16.
        if (k > 0)
            v *= (2.0 * k - 1.0) / (2.0 * k);
        w[static_cast<std::size_t>(k)] = static_cast<float>(v);
    }
    return w;
}

TEST(SemiIntegral, FourierConvolutionAgreesWithTheDirectSums)
{
    struct Input
    {
        const char* what;
        std::function<float(int)> y;
    };
    // The generator's state is captured by reference and carries on from one length to the next.
    // The fixed start makes the noise the same in each run.
    std::uint32_t seed = 99u;
    const Input inputs[] = {
        { "constant", [](int) { return 2.5f; } },
        { "ramp", [](int i) { return 1e-3f * static_cast<float>(i) - 1.0f; } },
        { "Cottrell decay", [](int i) { return 1e-5f / std::sqrt(1e-3f * static_cast<float>(i + 1)); } },
        { "noise",
          [&seed](int) {
              seed = seed * 1664525u + 1013904223u;
              // The shift leaves 24 bits, which a float holds exactly. Dividing by 2 to the 23rd
              // and taking off 1 gives values from -1 up to just below 1.
              return static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
          } },
    };
    // 5001 is not a power of two and 32768 is, so the convolution is tried both with and without a
    // length that suits the transform as it stands.
    for (int n : { dataproc::kG1FourierFrom, 5001, 32768 }) {
        const std::vector<float> w = G1Weights(n);
        for (const Input& input : inputs) {
            SCOPED_TRACE(std::string(input.what) + " of " + std::to_string(n));
            std::vector<float> y(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i)
                y[static_cast<std::size_t>(i)] = input.y(i);
            std::vector<float> direct(y.size());
            std::vector<float> fourier(y.size());
            // Both ways of summing are called by name, not through G1Sums, so each length compares
            // two separate computations.
            ASSERT_EQ(dataproc::G1SumsDirect(w.data(), y.data(), direct.data(), n, 0.1, nullptr),
                      dataproc::G1Result::kDone);
            ASSERT_EQ(dataproc::G1SumsFourier(w.data(), y.data(), fourier.data(), n, 0.1, nullptr),
                      dataproc::G1Result::kDone);
            float largest = 0.0f;
            float worst = 0.0f;
            for (std::size_t i = 0; i < y.size(); ++i) {
                largest = std::max(largest, std::fabs(direct[i]));
                worst = std::max(worst, std::fabs(direct[i] - fourier[i]));
            }
            // The bound is relative to the largest sum, because a transform spreads rounding
            // errors of that scale over all its points. A bound relative to each point could fail
            // where the noise or the ramp sums to nearly zero.
            EXPECT_LE(worst, 1e-5f * largest);
        }
    }
}

TEST(SemiIntegral, WithoutMemoryForTheConvolutionTheDirectSumsServe)
{
    // With the address space held to a little above what is in use, the convolution's work block
    // (2 MiB for these points) cannot be had: it says so and leaves out as it was, and G1Sums
    // gives the direct sums. A fresh process (threadsafe style) has no large free block at hand.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int n = 40000;
    const std::vector<float> w = G1Weights(n);
    std::vector<float> y(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        y[static_cast<std::size_t>(i)] = std::sin(0.001f * static_cast<float>(i));
    std::vector<float> direct(y.size());
    ASSERT_EQ(dataproc::G1SumsDirect(w.data(), y.data(), direct.data(), n, 0.1, nullptr), dataproc::G1Result::kDone);
    // The child process runs the test again up to this statement, and the limit it sets ends with
    // it. The first number in statm is the address space in pages; with 1 MiB added, the 2 MiB
    // block cannot fit but small allocations can. The output is allocated before the limit and
    // filled with -1, so any partial write by the refused convolution shows. Expectations inside
    // the child would not reach the parent, hence the result travels as the exit code, 0 only if
    // the refusal and the fallback both hold.
    EXPECT_EXIT(
        {
            std::vector<float> out(y.size(), -1.0f);
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            std::ifstream statm("/proc/self/statm");
            unsigned long pages = 0;
            statm >> pages;
            limit.rlim_cur = pages * static_cast<unsigned long>(sysconf(_SC_PAGESIZE)) + 1024ul * 1024;
            setrlimit(RLIMIT_AS, &limit);
            const bool refused = dataproc::G1SumsFourier(w.data(), y.data(), out.data(), n, 0.1, nullptr)
                    == dataproc::G1Result::kNoMemory
                && out == std::vector<float>(y.size(), -1.0f);
            const bool summed =
                dataproc::G1Sums(w.data(), y.data(), out.data(), n, 0.1, nullptr) == dataproc::G1Result::kDone
                && out == direct;
            std::exit(refused && summed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "");
}

TEST(SemiIntegral, LongRecordThroughTheCore)
{
    // The semi-integral of ones is the running sum of the weights, (2i + 1) w(i), times the
    // square root of the interval.
    const int n = 200000;
    // The buffers must be given room for the record; 262144 holds the 200000 points.
    CDataMath m(262144);
    std::fill(m.m_pY, m.m_pY + n, 1.0f);
    m.m_iSemiMode = 1;
    m.m_fSampleInterval = 0.04f;
    m.SemiConvolve(0, n);
    EXPECT_EQ(m.m_iStopped, 0);
    double w = 1.0;
    // For large i the weight approaches 1 / sqrt(pi i), so the last sum is about 399999 / 792.7 =
    // 504.6, times 0.2 about 101. The tolerance below is then roughly 0.001 at each point.
    const double largest = (2.0 * (n - 1) + 1) * std::sqrt(1.0 / (M_PI * (n - 1))) * 0.2;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            w *= (2.0 * i - 1.0) / (2.0 * i);
        // The closed form can be checked by hand at i = 2: 5 * 3/8 = 1.875. ASSERT ends the loop
        // at the first wrong point instead of reporting up to 200000 of them.
        ASSERT_NEAR(m.m_pY[i], (2.0 * i + 1) * w * 0.2, 1e-5 * largest) << "at " << i;
    }
}

TEST(SemiIntegral, StopLeavesTheDataAsTheyWere)
{
    // A progress that says stop at its first report ends both ways of summing and both modes;
    // one that lets them run sees the fraction grow to the end, and the result is the same.
    struct Progress : dataproc::WorkProgress
    {
        bool Continue(double fraction) override
        {
            // The fraction is recorded before the answer is given, so a refused report counts too
            // and the stopped run below must show exactly one.
            seen.push_back(fraction);
            return go;
        }
        std::vector<double> seen;
        bool go = false;
    };
    for (int n : { 600, 70000 }) {
        // Mode 0 needs a derivative before the sums, and a stopped call still has to hand back the
        // original y, not the derivative.
        for (int mode : { 0, 1 }) {
            SCOPED_TRACE(std::to_string(n) + " points, mode " + std::to_string(mode));
            CDataMath m;
            for (int i = 0; i < n; ++i)
                m.m_pY[i] = std::sin(0.01f * static_cast<float>(i));
            const std::vector<float> before(m.m_pY, m.m_pY + n);
            m.m_iSemiMode = mode;
            Progress stop;
            m.m_pProgress = &stop;
            m.SemiConvolve(0, n);
            EXPECT_EQ(m.m_iStopped, 1);
            // After the first refusal the work must not ask again.
            EXPECT_EQ(stop.seen.size(), 1u);
            EXPECT_EQ(std::memcmp(m.m_pY, before.data(), before.size() * sizeof(float)), 0);

            Progress go;
            go.go = true;
            // The object is the one just stopped, so this run also shows that m_iStopped is
            // cleared by the next call. The pointer refers to a local, which must outlive the
            // call.
            m.m_pProgress = &go;
            m.SemiConvolve(0, n);
            EXPECT_EQ(m.m_iStopped, 0);
            EXPECT_TRUE(std::is_sorted(go.seen.begin(), go.seen.end()));
            const std::vector<float> result(m.m_pY, m.m_pY + n);
            // SemiConvolve works in place, so the input is put back before the third run. That run
            // has no progress object and must match bit for bit: reporting may not alter the
            // arithmetic.
            std::copy(before.begin(), before.end(), m.m_pY);
            m.m_pProgress = nullptr;
            m.SemiConvolve(0, n);
            EXPECT_EQ(std::memcmp(m.m_pY, result.data(), result.size() * sizeof(float)), 0);
        }
    }
}

TEST(MathOperation, NineOperations)
{
    // Rows with extreme values show the limits: the exponent is held to 50 either way, the
    // logarithm and the root use the magnitude, and the logarithm of 0 is -20. The square of 2e10
    // would be 4e20 and stops at 1e20, which is also the reciprocal of 0. Number 9 is no operation
    // and leaves the value alone.
    const struct
    {
        int operation;
        float operand;
        float v;
        float want;
    } cases[] = {
        { 0, 2.0f, 3.0f, 5.0f },
        { 1, 2.0f, 3.0f, 1.0f },
        { 2, 2.0f, 3.0f, 6.0f },
        { 3, 2.0f, 3.0f, 1.5f },
        { 4, 0.0f, 100.0f, std::exp(50.0f) },
        { 4, 0.0f, -100.0f, std::exp(-50.0f) },
        { 4, 0.0f, 1.0f, std::exp(1.0f) },
        { 5, 0.0f, 0.0f, -20.0f },
        { 5, 0.0f, -100.0f, 2.0f },
        { 6, 0.0f, 3.0f, 9.0f },
        { 6, 0.0f, 2e10f, 1e20f },
        { 7, 0.0f, -16.0f, 4.0f },
        { 8, 0.0f, 0.0f, 1e20f },
        { 8, 0.0f, 4.0f, 0.25f },
        { 9, 0.0f, 4.0f, 4.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "operation " << c.operation << " on " << c.v);
        CDataMath m;
        m.m_pY[0] = c.v;
        // The same value lies just past the count, so an operation that runs one point too far
        // changes it.
        m.m_pY[1] = c.v;
        m.m_nCount = 1;
        m.m_fOperand = c.operand;
        m.MathOperation(c.operation);
        EXPECT_FLOAT_EQ(m.m_pY[0], c.want);
        EXPECT_EQ(m.m_pY[1], c.v) << "only m_nCount points";
    }
    CDataMath m(16);
    // The count is far larger than the 16 points allocated. The last of them must still be
    // processed, which rules out simply refusing such a count.
    m.m_nCount = 1000;
    m.m_fOperand = 1.0f;
    m.MathOperation(0);
    EXPECT_EQ(m.m_pY[15], 1.0f) << "a count beyond the buffers stops at their end";
}

} // namespace
