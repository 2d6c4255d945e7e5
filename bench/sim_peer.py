#!/usr/bin/python3
"""The reversible cyclic voltammogram by a straightforward explicit finite-difference scheme in
numpy: the peer of bench_sim_bench.

A + e = B (k0 10 cm/s, E0 0 V, alpha 0.5, D 1e-5 cm2/s for both, 1 mM of A, 25 C), 0.5 V to -0.5 V
and back at 0.1 V/s. A uniform grid reaching six diffusion lengths of the whole run, the explicit
(forward Euler) diffusion step at D dt / dx^2 = 0.45, the Butler-Volmer flux at the electrode
(with the three-point gradient) solved for the surface concentrations of each step. The potential step starts at 1 mV and is
halved until the forward peak's dimensionless current lies within 0.5 % of 0.4463 and the peak
separation within 57 to 59 mV, the tolerances the engine meets; that refinement is then timed
two ways:

  COLD  the first run in a fresh process, as plain numpy code makes it (each step's arithmetic in
        new temporaries): the median of five processes;
  WARM  after a warm-up, each step's arithmetic written into one preallocated array (out=): the
        median of five timing runs, each the mean over enough runs to last about 0.2 s.

Prints "refinement STEP_MV PSI SEPARATION_MV" and "reversible COLD WARM" (seconds).
  sim_peer.py              refines, then times both ways
  sim_peer.py cold STEP    the first run at STEP volts, in this process (used by the above)
"""
import math
import sys

import numpy as np

from peer_timing import cold_seconds, first_call, warm_seconds

F = 96485.3
R = 8.31451
T = 298.15
D = 1e-5
K0 = 10.0
ALPHA = 0.5
V = 0.1
E_HIGH = 0.5
E_LOW = -0.5


def diffuse(c, lam, scratch):
    """One forward-Euler step of the interior; the far end stays at the bulk. With scratch (two
    points shorter than c), the same arithmetic is written into it instead of new arrays."""
    if scratch is None:
        c[1:-1] += lam * (c[2:] - 2.0 * c[1:-1] + c[:-2])
        return
    np.multiply(c[1:-1], 2.0, out=scratch)
    np.subtract(c[2:], scratch, out=scratch)
    np.add(scratch, c[:-2], out=scratch)
    scratch *= lam
    c[1:-1] += scratch


def simulate(step, preallocated=False):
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
    scratch = np.empty(points - 2) if preallocated else None
    scale = 1.0 / math.sqrt(D * f * V)
    for k, ek in enumerate(e):
        diffuse(a, lam, scratch)
        diffuse(b, lam, scratch)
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
    if len(sys.argv) == 3 and sys.argv[1] == "cold":
        first_call(lambda: simulate(float(sys.argv[2])))
        return 0
    step = 0.001
    while True:
        e, psi = simulate(step)
        peak, separation = quality(e, psi)
        ok = abs(peak - 0.4463) <= 0.005 * 0.4463 and 0.057 - 1e-5 <= separation <= 0.059 + 1e-5
        print("refinement %.6g %.6f %.3f" % (step * 1e3, peak, separation * 1e3))
        if ok or step < 1e-5:
            break
        step /= 2.0
    _, warm_psi = simulate(step, preallocated=True)
    if not np.allclose(warm_psi, psi, rtol=1e-9, atol=1e-12):
        print("the preallocated run differs from the plain one")
        return 1
    warm = warm_seconds(lambda: simulate(step, preallocated=True))
    cold = cold_seconds([__file__, "cold", repr(step)])
    print("reversible %.9g %.9g" % (cold, warm))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
