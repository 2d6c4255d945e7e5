#!/usr/bin/python3
"""Writes paused_sweep.txt: the mean currents of a paused sweep over a reversible couple.

An independent check of the redox cell: explicit finite differences of planar diffusion with a
Nernstian surface, the current from the charge that left the solution over each tick. The cell
(E0 0.2 V, 0.1 mM of the reduced form, 0.0707 cm2, D 1e-5 cm2/s) rests 1 s at 0 V, then the
sweep climbs 0.1 mV a 1 ms tick; before tick 2235 it is paused for 3 s, held at that tick's
potential. Run with /usr/bin/python3 from this folder; the output is committed beside it.
"""
import os

import numpy as np

F = 96485.33212
R = 8.314462618
T = 298.15
NF = F / (R * T)
D = 1e-5
AREA = 0.0707
C = 0.1e-6  # mol/cm3
E0 = 0.2
TICK = 0.001
STEP = 0.0001
REST = 1.0
PAUSE_TICK = 2235
HOLD = 3.0
TICKS = 5000
DT = 2.5e-6  # halving it changes the results by less than 1e-4 of their size
REPLIES = [150, 200, 223, 224, 225, 230, 250, 300, 400, 499]


def mean_currents():
    dx = np.sqrt(D * DT / 0.45)
    total = REST + TICKS * TICK + HOLD
    n = int(6 * np.sqrt(D * total) / dx) + 10
    c = np.full(n, C)
    weight = np.ones(n)
    weight[0] = 0.5
    k = D * DT / dx**2

    def removed():
        return float(np.sum((C - c) * weight) * dx)

    def hold(seconds, e):
        surface = C / (1 + np.exp(NF * (e - E0)))
        for _ in range(int(round(seconds / DT))):
            c[0] = surface
            c[1:-1] += k * (c[2:] - 2 * c[1:-1] + c[:-2])
        c[0] = surface

    hold(REST, 0.0)
    means = []
    for tick in range(TICKS):
        if tick == PAUSE_TICK:
            hold(HOLD, tick * STEP)
        before = removed()
        hold(TICK, tick * STEP)
        means.append(F * AREA * (removed() - before) / TICK)
    return means


def main():
    means = mean_currents()
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "paused_sweep.txt"), "w") as out:
        out.write("# a paused sweep over the redox cell (make_paused_sweep.py)\n")
        out.write("# one line per reply (1 mV, the mean over its first tick): reply anodic_current_A\n")
        for j in REPLIES:
            out.write("%d %.6e\n" % (j, means[10 * j]))


if __name__ == "__main__":
    main()
