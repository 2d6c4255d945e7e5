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

/// One step of a simulated voltammogram's potential: e moves by step, down for d 0 and up for d 1;
/// past a limit by more than 1 uV it is mirrored back inside and d turns. True when it turned.
bool SimulationStep(double& e, double step, double low, double high, int& d);

/// The potentials of the first n points of a simulated voltammogram that starts at e: every point
/// takes one SimulationStep first, so the first lies one step from e.
void SimulationSweep(float* out, long long n, double e, double step, double low, double high, int d);

} // namespace sweep
