#!/usr/bin/python3
"""Times the numerical core's benchmark work in numpy/scipy: the peer of bench_dataproc_bench.

Prints one line per case, "NAME SECONDS", NAME as the C++ benchmark names it; SECONDS is the
median of five timing runs, each the mean over enough calls to last about 0.2 s. Inputs are
single-precision arrays of the same sizes (the core works in single precision); the FFT's peer
is scipy.fft, which keeps complex64 in single precision (numpy.fft computes in double precision
whatever it is given). The semi-integral's peer is the same G1 sum as a numpy FFT convolution
zero-padded to twice the length. With --semi-16m the 16 M-point semi-integral is timed too (one
run).
"""
import statistics
import sys
import time

import numpy as np
import scipy.fft
from scipy.integrate import cumulative_trapezoid
from scipy.signal import savgol_filter

M1 = 1 << 20
M16 = 1 << 24


def median_seconds(call):
    call()
    calls = 1
    while True:
        start = time.perf_counter()
        for _ in range(calls):
            call()
        spent = time.perf_counter() - start
        if spent >= 0.2 or calls >= 1000:
            break
        calls *= 2
    runs = []
    for _ in range(5):
        start = time.perf_counter()
        for _ in range(calls):
            call()
        runs.append((time.perf_counter() - start) / calls)
    return statistics.median(runs)


def semi_integral(y, h):
    """G1 semi-integral: weights w0 = 1, wk = w(k-1) (2k - 1) / 2k, convolved by FFT."""
    n = len(y)
    k = np.arange(1, n, dtype=np.float64)
    w = np.concatenate(([1.0], np.cumprod((2 * k - 1) / (2 * k)))).astype(np.float32)
    size = 2 * (1 << max(1, (n - 1).bit_length()))
    s = np.fft.irfft(np.fft.rfft(y, size) * np.fft.rfft(w, size), size)[:n]
    return (s * np.sqrt(h)).astype(np.float32)


def single_seconds(call):
    start = time.perf_counter()
    call()
    return time.perf_counter() - start


def main():
    rng = np.random.default_rng(12345)
    cases = []
    for n in (M1, M16):
        y = rng.uniform(-1.0, 1.0, n).astype(np.float32)
        cases.append(("smooth/%d" % n, lambda y=y: savgol_filter(y, 7, 2, mode="interp")))
        cases.append(("deriv/%d" % n, lambda y=y: savgol_filter(y, 7, 2, deriv=1, delta=0.001, mode="interp")))
        cases.append(("integrate/%d" % n, lambda y=y: cumulative_trapezoid(y, dx=0.001, initial=0)))
    for n in (M1, M16):
        z = (rng.uniform(-1.0, 1.0, n) + 1j * rng.uniform(-1.0, 1.0, n)).astype(np.complex64)
        cases.append(("fft/%d" % n, lambda z=z: scipy.fft.fft(z)))
    for n in (1 << 14, 1 << 16, M1) + ((M16,) if "--semi-16m" in sys.argv else ()):
        y = rng.uniform(-1.0, 1.0, n).astype(np.float32)
        name = "semiint_16M/%d" % n if n == M16 else "semiint/%d" % n
        cases.append((name, lambda y=y: semi_integral(y, 0.001)))
    order = {"smooth": 0, "deriv": 1, "fft": 2, "integrate": 3, "semiint": 4, "semiint_16M": 5}
    cases.sort(key=lambda c: (order[c[0].split("/")[0]], int(c[0].split("/")[1])))
    for name, call in cases:
        seconds = single_seconds(call) if name.startswith("semiint_16M") else median_seconds(call)
        print("%s %.9g" % (name, seconds))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
