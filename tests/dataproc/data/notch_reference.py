#!/usr/bin/python3
"""Writes notch60.txt, the reference of the line-frequency notch, from numpy.

Run with /usr/bin/python3 from this folder; the output is committed beside this script.
1000 points at 1 ms: a slow signal on a ramp with 60 Hz pick-up and noise. numpy removes the
straight line through the means of the first and the last eight points, pads to 1024 points,
clears the bins of 50..70 Hz and their mirrors in the spectrum and puts the line back.
"""
import os

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
rng = np.random.default_rng(20261214)

n, size, dt = 1000, 1024, 0.001
t = np.arange(n) * dt
y = 0.5 + 2.0 * t + 0.3 * np.sin(2 * np.pi * 5 * t) + np.sin(2 * np.pi * 60 * t + 0.4) + 0.01 * rng.normal(size=n)
y = y.astype(np.float32).astype(np.float64)

first, last = y[:8].mean(), y[-8:].mean()
k = np.arange(n)
slope = (last - first) / n
work = np.zeros(size)
work[:n] = y - first - slope * k
spectrum = np.fft.fft(work)
lo, hi = int(dt * size * (60 - 10)), int(dt * size * (60 + 10))
spectrum[lo : hi + 1] = 0
spectrum[size - hi : size - lo + 1] = 0
out = first + np.fft.ifft(spectrum).real[:n] + slope * k

with open(os.path.join(HERE, "notch60.txt"), "w") as f:
    f.write("# 60 Hz notch, half-width 10 Hz, dt 0.001 s: bins lo..hi and size-hi..size-lo cleared\n")
    f.write("# line 1: n size lo hi; then one line per point: y notched\n")
    f.write("%d %d %d %d\n" % (n, size, lo, hi))
    for a, b in zip(y, out):
        f.write("%.9g %.17g\n" % (a, b))
