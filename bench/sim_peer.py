#!/usr/bin/python3
"""The reversible cyclic voltammogram by a straightforward explicit finite-difference scheme in
numpy: the peer of bench_sim_bench.

A + e = B (k0 10 cm/s, E0 0 V, alpha 0.5, D 1e-5 cm2/s for both, 1 mM of A, 25 C), 0.5 V to -0.5 V
and back at 0.1 V/s. A uniform grid reaching six diffusion lengths of the whole run, the explicit
(forward Euler) diffusion step at D dt / dx^2 = 0.45, the Butler-Volmer flux at the electrode
(with the three-point gradient) solved for the surface concentrations of each step. The potential step starts at 1 mV and is
halved until the forward peak's dimensionless current lies within 0.5 % of 0.4463 and the peak
separation within 57 to 59 mV, the tolerances the engine meets; that refinement is then timed.

Prints "refinement STEP_MV PSI SEPARATION_MV" and "reversible SECONDS", SECONDS the median of
five runs.
"""
import math
import statistics
import sys
import time

import numpy as np

F = 96485.3
R = 8.31451
T = 298.15
D = 1e-5
K0 = 10.0
ALPHA = 0.5
V = 0.1
E_HIGH = 0.5
E_LOW = -0.5


def simulate(step):
    f = F / (R * T)
    n_half = int(round((E_HIGH - E_LOW) / step))
    e = np.concatenate((E_HIGH - step * np.arange(1, n_half + 1), E_LOW + step * np.arange(1, n_half + 1)))
    dt = step / V
    lam = 0.45
    dx = math.sqrt(D * dt / lam)
    length = 6.0 * math.sqrt(D * dt * len(e))
    points = int(length / dx) + 2
    a = np.ones(points)
    b = np.zeros(points)
    psi = np.empty(len(e))
    scale = 1.0 / math.sqrt(D * f * V)
    for k, ek in enumerate(e):
        # Interior: forward Euler; the far end stays at the bulk.
        a[1:-1] += lam * (a[2:] - 2.0 * a[1:-1] + a[:-2])
        b[1:-1] += lam * (b[2:] - 2.0 * b[1:-1] + b[:-2])
        # Electrode: the flux J = kf a0 - kb b0 equals D times the three-point gradient, so
        # a0 = (4 a1 - a2) / 3 - J h and b0 = (4 b1 - b2) / 3 + J h with h = 2 dx / 3 D.
        kf = K0 * math.exp(-ALPHA * f * ek)
        kb = K0 * math.exp((1.0 - ALPHA) * f * ek)
        ga = (4.0 * a[1] - a[2]) / 3.0
        gb = (4.0 * b[1] - b[2]) / 3.0
        h = 2.0 * dx / (3.0 * D)
        flux = (kf * ga - kb * gb) / (1.0 + (kf + kb) * h)
        a[0] = ga - flux * h
        b[0] = gb + flux * h
        psi[k] = flux * scale
    return e, psi


def quality(e, psi):
    half = len(e) // 2
    forward = int(np.argmax(psi[:half]))
    backward = half + int(np.argmin(psi[half:]))
    return psi[forward], e[backward] - e[forward]


def main():
    step = 0.001
    while True:
        e, psi = simulate(step)
        peak, separation = quality(e, psi)
        ok = abs(peak - 0.4463) <= 0.005 * 0.4463 and 0.057 - 1e-5 <= separation <= 0.059 + 1e-5
        print("refinement %.6g %.6f %.3f" % (step * 1e3, peak, separation * 1e3))
        if ok or step < 1e-5:
            break
        step /= 2.0
    runs = []
    for _ in range(5):
        start = time.perf_counter()
        simulate(step)
        runs.append(time.perf_counter() - start)
    print("reversible %.9g" % statistics.median(runs))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
