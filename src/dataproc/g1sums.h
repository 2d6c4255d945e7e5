// The sums of G1 semi-integration, out[i] = scale x sum over j <= i of w[i - j] y[j]: directly
// (quadratic) for short records, as a double-precision Fourier convolution for long ones.
#pragma once

namespace dataproc {

class WorkProgress;

/// From this many points on the Fourier convolution is the faster of the two.
constexpr int kG1FourierFrom = 768;

enum class G1Result {
    kDone,
    kStopped,  ///< the progress said stop: out is untouched
    kNoMemory, ///< the convolution's work arrays could not be had: out is untouched
};

/// The sums term by term. Reports to progress (may be null) now and then.
G1Result G1SumsDirect(const float* w, const float* y, float* out, int n, double scale, WorkProgress* progress);

/// The same sums as a linear convolution: y and w zero-padded to 2N (N the smallest power of two
/// of at least n points) in one complex transform, their spectra multiplied, and the product,
/// the spectrum of a real sequence, transformed back in a complex transform of N points.
G1Result G1SumsFourier(const float* w, const float* y, float* out, int n, double scale, WorkProgress* progress);

/// The faster of the two for n points (the direct sums when the convolution lacks memory).
G1Result G1Sums(const float* w, const float* y, float* out, int n, double scale, WorkProgress* progress);

} // namespace dataproc
