// The regenerated sweep gives the bits of the plain step-by-step sum: runs of exact steps, parts
// filled side by side, must not change a single value, nor where the sweep turns or ends.
#include "datafile/sweep.h"

#include "support/OneCpu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The sum one step after another, as the x values were always regenerated.
template <typename T>
void StepByStepSweep(float* out, long long n, T& x, T s, T low, T high, int& d)
{
    long long i = 0;
    while (i < n) {
        if (d == 1) {
            while (i < n) {
                out[i++] = static_cast<float>(x);
                x += s;
                if (high < x) {
                    x = 2 * high - x;
                    d = 0;
                    break;
                }
            }
        } else if (d == 0) {
            while (i < n) {
                out[i++] = static_cast<float>(x);
                x -= s;
                if (low > x) {
                    x = 2 * low - x;
                    d = 1;
                    break;
                }
            }
        } else {
            for (; i < n; ++i)
                out[i] = static_cast<float>(x);
        }
    }
}

struct SweepCase
{
    const char* name;
    double x;
    double s;
    double low;
    double high;
    int d;
    long long n;
};

const double kSweepNaN = std::numeric_limits<double>::quiet_NaN();

// Through zero and back, many turns, steps on and off the binary grid, a step that lies halfway
// between two spacings, limits that are not numbers, a standing sweep, a negative step.
const SweepCase kSweepCases[] = {
    { "cv of 16 M points at 1 mV", 0.0, 0.001, -1.0, 1.0, 1, 16777216 },
    { "rising from below zero", -0.4995, 0.0001, -0.5, 0.8, 1, 5000000 },
    { "falling through zero", 0.25, 0.0005, -0.75, 0.25, 0, 3000000 },
    { "grid step, many turns", 0.0, 0.0009765625, -0.5, 0.5, 1, 1000000 },
    { "tiny step, far from zero", 10.0, 1e-9, 0.0, 20.0, 1, 5000000 },
    { "step of 1.5 spacings at 1", 1.0, 1.5 * std::ldexp(1.0, -52), 0.0, 2.0, 1, 100000 },
    { "step of half a spacing at 1", 1.0, std::ldexp(1.0, -53), 0.0, 2.0, 1, 100000 },
    { "limits not numbers", 0.1, 0.001, kSweepNaN, kSweepNaN, 1, 500000 },
    { "starting beyond the limit", 2.0, 0.01, -1.0, 1.0, 1, 10000 },
    { "standing", 0.3, 0.001, -1.0, 1.0, 2, 1000 },
    { "negative step", 0.0, -0.001, -1.0, 1.0, 1, 100000 },
    { "large values", 1e6, 0.37, -2e6, 2e6, 0, 5000000 },
};

template <typename T>
void ExpectSameSweep(const SweepCase& c)
{
    std::vector<float> ours(static_cast<std::size_t>(c.n));
    std::vector<float> plain(static_cast<std::size_t>(c.n));
    T x = static_cast<T>(c.x);
    T xPlain = x;
    int d = c.d;
    int dPlain = d;
    sweep::Sweep<T>(ours.data(), c.n, x, static_cast<T>(c.s), static_cast<T>(c.low), static_cast<T>(c.high), d);
    StepByStepSweep<T>(
        plain.data(), c.n, xPlain, static_cast<T>(c.s), static_cast<T>(c.low), static_cast<T>(c.high), dPlain);
    long long first = -1;
    for (long long i = 0; i < c.n && first < 0; ++i) {
        if (std::memcmp(&ours[static_cast<std::size_t>(i)], &plain[static_cast<std::size_t>(i)], sizeof(float)) != 0)
            first = i;
    }
    EXPECT_EQ(first, -1) << "first differing point";
    EXPECT_EQ(std::memcmp(&x, &xPlain, sizeof x), 0) << "end " << x << " against " << xPlain;
    EXPECT_EQ(d, dPlain);
}

TEST(Sweep, DoublePrecisionGivesTheBitsOfTheStepByStepSum)
{
    for (const SweepCase& c : kSweepCases) {
        SCOPED_TRACE(c.name);
        ExpectSameSweep<double>(c);
    }
}

TEST(Sweep, SinglePrecisionGivesTheBitsOfTheStepByStepSum)
{
    for (const SweepCase& c : kSweepCases) {
        SCOPED_TRACE(c.name);
        ExpectSameSweep<float>(c);
    }
}

// The long sweep's chunks, which threads fill side by side above (one walking ahead to find where
// each begins), give the same bits when one thread fills them in turn.
TEST(Sweep, OnOneCpuTheChunksFilledInTurnGiveTheSameBits)
{
    ectest::RunOnOneCpu([] { ExpectSameSweep<double>(kSweepCases[0]); });
}

} // namespace
