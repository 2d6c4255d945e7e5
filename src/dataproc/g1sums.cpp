// G1 sums, directly and by a Fourier convolution.
#include "dataproc/g1sums.h"

#include "dataproc/fft.h"
#include "dataproc/workprogress.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace dataproc {

namespace {

// Sixteen neighbouring outputs share every y[j], and their weights w[i0 - j .. i0 - j + 15] lie
// side by side, so each step of j is one sixteen-wide multiply-add, written with the compiler's
// vector types so that the sums stay in registers. Runs of 64 terms are summed in single
// precision and carried into double sums, which keeps sums of a million terms accurate at the
// speed of single precision.
using Float4 = float __attribute__((vector_size(16)));
constexpr int kLanes = 16;
constexpr int kRun = 64;

inline Float4 Load4(const float* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

G1Result G1SumsDirect(const float* __restrict w,
                      const float* __restrict y,
                      float* __restrict out,
                      int n,
                      double scale,
                      WorkProgress* progress)
{
    int i0 = 0;
    for (; i0 + kLanes <= n; i0 += kLanes) {
        // The work up to an output grows with its index: report the share of the triangle done.
        if (progress && i0 % 4096 == 0) {
            const double done = static_cast<double>(i0) / n;
            if (!progress->Continue(done * done))
                return G1Result::kStopped;
        }
        double acc[kLanes] = {};
        for (int j0 = 0; j0 <= i0; j0 += kRun) {
            const int j1 = std::min(j0 + kRun, i0 + 1);
            Float4 run[4] = {};
            for (int j = j0; j < j1; ++j) {
                const Float4 yj = { y[j], y[j], y[j], y[j] };
                const float* wj = w + (i0 - j);
                run[0] += Load4(wj) * yj;
                run[1] += Load4(wj + 4) * yj;
                run[2] += Load4(wj + 8) * yj;
                run[3] += Load4(wj + 12) * yj;
            }
            for (int r = 0; r < kLanes; ++r)
                acc[r] += run[r / 4][r % 4];
        }
        // The triangle of j above i0 that only some of the outputs reach.
        for (int r = 1; r < kLanes; ++r) {
            for (int j = i0 + 1; j <= i0 + r; ++j)
                acc[r] += static_cast<double>(w[i0 + r - j]) * y[j];
        }
        for (int r = 0; r < kLanes; ++r)
            out[i0 + r] = static_cast<float>(scale * acc[r]);
    }
    for (int i = i0; i < n; ++i) {
        double acc = 0.0;
        for (int j = 0; j <= i; ++j)
            acc += static_cast<double>(w[i - j]) * y[j];
        out[i] = static_cast<float>(scale * acc);
    }
    return G1Result::kDone;
}

G1Result G1SumsFourier(const float* w, const float* y, float* out, int n, double scale, WorkProgress* progress)
{
    if (n < 1)
        return G1Result::kDone;
    const long long size = 2LL * PaddedLength(n);
    std::unique_ptr<double[]> re(new (std::nothrow) double[static_cast<std::size_t>(size)]);
    std::unique_ptr<double[]> im(new (std::nothrow) double[static_cast<std::size_t>(size)]);
    if (!re || !im || size < 4)
        return G1Result::kNoMemory;

    // The data in the real parts, the weights in the imaginary parts: one transform gives both
    // spectra, Y(k) = (Z(k) + conj Z(-k)) / 2 and W(k) = (Z(k) - conj Z(-k)) / 2i.
    for (int j = 0; j < n; ++j) {
        re[j] = y[j];
        im[j] = w[j];
    }
    std::fill(re.get() + n, re.get() + size, 0.0);
    std::fill(im.get() + n, im.get() + size, 0.0);
    StageProgress forward(progress, 0.0, 0.45);
    if (!ComplexFft(re.get(), im.get(), size, progress ? &forward : nullptr))
        return G1Result::kStopped;

    // The product P = Y W is the spectrum of a real sequence: P(-k) = conj P(k). Its inverse is
    // the real part of the forward transform of conj P, divided by the length.
    for (long long k = 0; k <= size / 2; ++k) {
        const long long m = (size - k) % size;
        const double a = re[k];
        const double b = im[k];
        const double c = re[m];
        const double d = im[m];
        const double yr = 0.5 * (a + c);
        const double yi = 0.5 * (b - d);
        const double wr = 0.5 * (b + d);
        const double wi = 0.5 * (c - a);
        const double pr = yr * wr - yi * wi;
        const double pi = yr * wi + yi * wr;
        re[k] = pr;
        im[k] = -pi;
        re[m] = pr;
        im[m] = pi;
    }
    StageProgress back(progress, 0.5, 0.5);
    if (!ComplexFft(re.get(), im.get(), size, progress ? &back : nullptr))
        return G1Result::kStopped;
    const double factor = scale / static_cast<double>(size);
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<float>(re[i] * factor);
    return G1Result::kDone;
}

G1Result G1Sums(const float* w, const float* y, float* out, int n, double scale, WorkProgress* progress)
{
    if (n >= kG1FourierFrom) {
        const G1Result r = G1SumsFourier(w, y, out, n, scale, progress);
        if (r != G1Result::kNoMemory)
            return r;
    }
    return G1SumsDirect(w, y, out, n, scale, progress);
}

} // namespace dataproc
