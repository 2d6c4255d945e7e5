// The x values of a sweep, which most techniques do not store: regenerated from the parameters
// with the arithmetic of one step after another.
#pragma once

namespace sweep {

/// Fills out[0..n) with a sweep that starts at x and moves by s, turning at its limits: d 0
/// falls, 1 rises, any other value stays. x and d are left where the sweep ends. Each value is
/// stored before the step; the steps are sums in the precision of T (float or double), and the
/// values are the bits of those sums taken one after another.
template <typename T>
void Sweep(float* out, long long n, T& x, T s, T low, T high, int& d);

extern template void Sweep<float>(float*, long long, float&, float, float, float, int&);
extern template void Sweep<double>(float*, long long, double&, double, double, double, int&);

} // namespace sweep
