// The radix-2 complex FFT: bit reversal, butterflies with recurrence twiddles, order reversal.
#include "dataproc/fft.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace dataproc {

namespace {

// 2 pi as the transform has always written it.
constexpr double kTwoPi = 6.28318530717959;

// Twiddles are produced by the recurrence into a small table, a chunk at a time, so that the
// butterflies run over contiguous memory in every pass (large spans would otherwise stride
// through the whole record for each twiddle) and nothing is allocated.
constexpr int kTwiddleChunk = 512;

void ReverseBits(float* re, float* im, int n)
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
}

// One butterfly run of count points: a at (ar, ai), b = a + span, twiddles from the table.
inline void Butterflies(float* ar, float* ai, float* br, float* bi, const double* wr, const double* wi, int count)
{
    for (int k = 0; k < count; ++k) {
        const float tr = static_cast<float>(wr[k] * br[k] - wi[k] * bi[k]);
        const float ti = static_cast<float>(wr[k] * bi[k] + wi[k] * br[k]);
        br[k] = ar[k] - tr;
        bi[k] = ai[k] - ti;
        ar[k] += tr;
        ai[k] += ti;
    }
}

} // namespace

bool IsPowerOfTwo(long long n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

int PaddedLength(long long n)
{
    long long padded = 2;
    while (padded < n) {
        padded <<= 1;
        if (padded > (1LL << 30))
            return 0;
    }
    return static_cast<int>(padded);
}

int ComplexFft(float* re, float* im, int n)
{
    if (!re || !im || n < 2 || !IsPowerOfTwo(n))
        return 0;

    ReverseBits(re, im, n);

    double twr[kTwiddleChunk];
    double twi[kTwiddleChunk];
    for (int span = 1; span < n; span <<= 1) {
        // w = exp(+i k theta), theta = 2 pi / (2 span), by w += w (wp - 1) with
        // wp - 1 = (-2 sin^2(theta / 2), sin(theta)).
        const double theta = kTwoPi / (2.0 * span);
        const double half = std::sin(0.5 * theta);
        const double pr = -2.0 * half * half;
        const double pi = std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        for (int k0 = 0; k0 < span; k0 += kTwiddleChunk) {
            const int count = std::min(kTwiddleChunk, span - k0);
            for (int k = 0; k < count; ++k) {
                twr[k] = wr;
                twi[k] = wi;
                const double w = wr;
                wr = w * pr - wi * pi + wr;
                wi = wi * pr + w * pi + wi;
            }
            for (int g = k0; g < n; g += 2 * span)
                Butterflies(re + g, im + g, re + g + span, im + g + span, twr, twi, count);
        }
    }

    // The passes give the positive-exponent transform; exchanging bins k and n - k turns it
    // into the negative-exponent one (bins 0 and n / 2 stay).
    for (int k = 1; k < n / 2; ++k) {
        std::swap(re[k], re[n - k]);
        std::swap(im[k], im[n - k]);
    }
    return 1;
}

} // namespace dataproc
