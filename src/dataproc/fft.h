// The one complex FFT of the system: in-place radix-2 transform of two float arrays, used by
// the numerical core and by the run engine's impedance methods alike.
#pragma once

namespace dataproc {

class WorkProgress;

/// True for 1, 2, 4, 8 ...
bool IsPowerOfTwo(long long n);

/// The smallest power of two that is at least n and at least 2 (0 when that exceeds an int).
int PaddedLength(long long n);

/// Forward transform X[j] = sum over k of x[k] exp(-2 pi i j k / n), unscaled, natural order,
/// of re[k] + i im[k] for k < n, in place. Twiddles follow a double-precision recurrence per
/// pass; butterflies round their products to single precision. n must be a power of two of at
/// least 2; any other length is refused (returns 0, the arrays untouched). Nonzero on success.
/// With a progress it reports now and then and ends early when told to (returns 0, the arrays
/// then hold no useful values).
int ComplexFft(float* re, float* im, int n, WorkProgress* progress = nullptr);

/// The same transform in double precision throughout (the convolutions of the core). With a
/// progress it reports now and then and ends early when told to (returns 0, the arrays then
/// hold no useful values).
int ComplexFft(double* re, double* im, long long n, WorkProgress* progress = nullptr);

} // namespace dataproc
