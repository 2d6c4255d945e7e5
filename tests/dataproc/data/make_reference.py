#!/usr/bin/python3
"""Writes the reference numbers of the numerical core's tests from numpy/scipy.

Run with /usr/bin/python3 from this folder; the outputs are committed beside this script.
Every file holds whitespace-separated numbers after '#' comment lines, laid out as its
comment says. Inputs are rounded to single precision first, as the core stores them.
"""
import os

import numpy as np
from scipy.integrate import cumulative_trapezoid
from scipy.signal import savgol_filter

HERE = os.path.dirname(os.path.abspath(__file__))
rng = np.random.default_rng(20240611)


def f32(a):
    return np.asarray(a, dtype=np.float32).astype(np.float64)


def write(name, comment, rows):
    with open(os.path.join(HERE, name), "w") as out:
        for line in comment.strip().splitlines():
            out.write("# " + line + "\n")
        for row in rows:
            out.write(" ".join("%.17g" % v for v in np.atleast_1d(row)) + "\n")


# Least-squares smoothing and derivatives: savgol_filter in mode "interp" fits the same
# polynomial to the first and last full windows. Polynomial order 2 up to the second
# derivative, the derivative's order above.
y = f32(rng.uniform(-1.0, 1.0, 80))
cases = [(5, 0), (7, 0), (11, 0), (49, 0), (7, 1), (15, 1), (9, 2), (9, 3), (13, 4), (21, 5), (49, 5)]
rows = [[len(y), len(cases)], y]
for window, deriv in cases:
    rows.append([window, deriv])
    rows.append(savgol_filter(y, window, max(2, deriv), deriv=deriv, delta=1.0, mode="interp"))
write("savgol.txt", """
savgol_filter(y, window, max(2, deriv), deriv, mode="interp") of uniform random y
line 1: n, number of cases; line 2: y; then per case a line "window deriv" and the n results""", rows)

# FFT of a random complex record of 64 points (negative exponent, unscaled).
re = f32(rng.normal(size=64))
im = f32(rng.normal(size=64))
spectrum = np.fft.fft(re + 1j * im)
write("fft64.txt", """
numpy.fft.fft of a random complex record of 64 points
one line per point: re im X.real X.imag""", np.column_stack([re, im, spectrum.real, spectrum.imag]))

# G1 semi-integral (weights w0 = 1, wk = w(k-1) (2k - 1) / (2k)) of 103 random points at
# interval 0.01: 103 is not a multiple of the blocks the core sums in.
n = 103
h = 0.01
y = f32(rng.uniform(-1.0, 1.0, n))
w = np.ones(n)
for k in range(1, n):
    w[k] = w[k - 1] * (2 * k - 1) / (2 * k)
semi = np.sqrt(h) * np.array([np.dot(w[: i + 1][::-1], y[: i + 1]) for i in range(n)])
write("semiint.txt", """
G1 semi-integral, interval 0.01, of random y
one line per point: y result""", np.column_stack([y, semi]))

# Cumulative trapezoid of 50 random points at interval 0.25.
y = f32(rng.uniform(-2.0, 2.0, 50))
write("cumtrapz.txt", """
scipy.integrate.cumulative_trapezoid(y, dx=0.25, initial=0)
one line per point: y result""", np.column_stack([y, cumulative_trapezoid(y, dx=0.25, initial=0)]))

# Least-squares polynomial of order 3 through 40 noisy points (numpy.polyfit).
x = f32(np.linspace(-1.0, 2.0, 40))
y = f32(0.5 - 1.5 * x + 0.25 * x**2 + 0.75 * x**3 + rng.normal(scale=0.05, size=40))
coef = np.polyfit(x, y, 3)[::-1]
write("polyfit.txt", """
numpy.polyfit(x, y, 3) of a noisy cubic
line 1: the four coefficients, constant first; then one line per point: x y""", [coef] + list(np.column_stack([x, y])))
