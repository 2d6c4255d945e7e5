// G1 sums, directly and by a Fourier convolution.
#include "dataproc/g1sums.h"

#include "dataproc/fft.h"
#include "dataproc/workprogress.h"
#include "platform/bulkmemory.h"
#include "platform/parallel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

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

// The work arrays of the convolution live in bulk memory (on large pages): faulting fresh memory
// in a small page at a time costs more than the transforms themselves.
using BulkDoubles = std::unique_ptr<double[], plat::BulkDeleter>;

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
    const long long half = PaddedLength(n);
    const long long size = 2 * half;
    // Both work arrays in one block, which the allocator keeps for the next call more readily
    // than two: fresh memory costs a page fault per page.
    const std::size_t bytes = 2 * static_cast<std::size_t>(size) * sizeof(double);
    const BulkDoubles work(static_cast<double*>(plat::AllocateBulk(bytes)));
    if (!work || half < 2)
        return G1Result::kNoMemory;
    // A large block is faulted in a part per thread: one thread clears fresh pages (and makes
    // room for large ones) at a fraction of the machine's speed. Below, the threads cost more
    // than they save.
    constexpr std::size_t kPopulateFrom = std::size_t(64) << 20;
    if (bytes >= kPopulateFrom)
        plat::PopulateForWrite(work.get(), bytes);
    double* const zr = work.get();
    double* const zi = work.get() + size;

    // The data in the real parts, the weights in the imaginary parts: one transform gives both
    // spectra, Y(k) = (Z(k) + conj Z(-k)) / 2 and W(k) = (Z(k) - conj Z(-k)) / 2i.
    for (int j = 0; j < n; ++j) {
        zr[j] = y[j];
        zi[j] = w[j];
    }
    std::fill(zr + n, zr + size, 0.0);
    std::fill(zi + n, zi + size, 0.0);
    StageProgress forward(progress, 0.0, 0.6);
    if (!ComplexFft(zr, zi, size, progress ? &forward : nullptr))
        return G1Result::kStopped;

    // The product P(k) = Y(k) W(k).
    const auto product = [zr, zi, size](long long k, double& pr, double& pi) {
        const long long m = k == 0 ? 0 : size - k;
        const double a = zr[k];
        const double b = zi[k];
        const double c = zr[m];
        const double d = zi[m];
        const double yr = 0.5 * (a + c);
        const double yi = 0.5 * (b - d);
        const double wr = 0.5 * (b + d);
        const double wi = 0.5 * (c - a);
        pr = yr * wr - yi * wi;
        pi = yr * wi + yi * wr;
    };
    // P is the spectrum of a real sequence p of 2N points (N = half), P(-k) = conj P(k), and of
    // p only the first n points are wanted: its even and odd points are the real and imaginary
    // parts of the inverse transform of N points of Q(k) = E(k) + i O(k), E(k) = P(k) + P(k + N),
    // O(k) = (P(k) - P(k + N)) v^k, v = exp(i pi / N), where P(k + N) = conj P(N - k). Q(k) and
    // Q(N - k) come from the bins k, N - k, N + k and 2N - k of Z and share v^k (v^(N - k) is
    // -conj v^k), so they are made in pairs, written over the first N bins. The inverse is the
    // forward transform of conj Q, conjugated; conj Q goes into the bins.
    {
        double p0;
        double pn;
        double unused;
        product(0, p0, unused);
        product(half, pn, unused);
        zr[0] = p0 + pn;
        zi[0] = pn - p0;
    }
    // v^k = v^k0 v^(k - k0): a cosine and a sine per run of kFactorRun factors, the rest from a table.
    constexpr long long kFactorRun = 512;
    const double angle = std::numbers::pi / static_cast<double>(half);
    double fineR[kFactorRun];
    double fineI[kFactorRun];
    for (long long j = 0; j < kFactorRun; ++j) {
        fineR[j] = std::cos(angle * static_cast<double>(j));
        fineI[j] = std::sin(angle * static_cast<double>(j));
    }
    for (long long k0 = 0; k0 <= half / 2; k0 += kFactorRun) {
        const double baseR = std::cos(angle * static_cast<double>(k0));
        const double baseI = std::sin(angle * static_cast<double>(k0));
        const long long k1 = std::min(k0 + kFactorRun, half / 2 + 1);
        for (long long k = std::max(k0, 1LL); k < k1; ++k) {
            const double vr = baseR * fineR[k - k0] - baseI * fineI[k - k0];
            const double vi = baseR * fineI[k - k0] + baseI * fineR[k - k0];
            double ar;
            double ai;
            double br;
            double bi;
            product(k, ar, ai);
            product(half - k, br, bi);
            // E(k) = a + conj b, O(k) = (a - conj b) v^k; E(N - k) = conj E(k), O(N - k) = conj O(k).
            const double er = ar + br;
            const double ei = ai - bi;
            const double dr = ar - br;
            const double di = ai + bi;
            const double or_ = dr * vr - di * vi;
            const double oi = dr * vi + di * vr;
            zr[k] = er - oi;
            zi[k] = -(ei + or_);
            zr[half - k] = er + oi;
            zi[half - k] = ei - or_;
        }
    }
    StageProgress back(progress, 0.65, 0.35);
    if (!ComplexFft(zr, zi, half, progress ? &back : nullptr))
        return G1Result::kStopped;
    // conj of the transform: p(2m) = Re / 2N, p(2m + 1) = -Im / 2N.
    const double factor = scale / static_cast<double>(size);
    for (int i = 0; i + 1 < n; i += 2) {
        out[i] = static_cast<float>(zr[i / 2] * factor);
        out[i + 1] = static_cast<float>(-zi[i / 2] * factor);
    }
    if (n % 2)
        out[n - 1] = static_cast<float>(zr[n / 2] * factor);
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
