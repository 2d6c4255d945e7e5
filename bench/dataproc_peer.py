#!/usr/bin/python3
"""Times the numerical core's benchmark work in numpy/scipy: the peer of bench_dataproc_bench.

Prints one line per case, "NAME SECONDS", NAME as the C++ benchmark names it; SECONDS is the
median of five timing runs, each the mean over enough calls to last about 0.2 s. Inputs are
single-precision arrays of the same sizes (the core works in single precision); numpy.fft
computes in double precision whatever it is given.
"""
import statistics
import sys
import time

import numpy as np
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


def main():
    rng = np.random.default_rng(12345)
    cases = []
    for n in (M1, M16):
        y = rng.uniform(-1.0, 1.0, n).astype(np.float32)
        cases.append(("smooth/%d" % n, lambda y=y: savgol_filter(y, 7, 2, mode="interp")))
        cases.append(("deriv/%d" % n, lambda y=y: savgol_filter(y, 7, 2, deriv=1, delta=0.001, mode="interp")))
        cases.append(("integrate/%d" % n, lambda y=y: cumulative_trapezoid(y, dx=0.001, initial=0)))
    z = (rng.uniform(-1.0, 1.0, M1) + 1j * rng.uniform(-1.0, 1.0, M1)).astype(np.complex64)
    cases.append(("fft/%d" % M1, lambda: np.fft.fft(z)))
    order = {"smooth": 0, "deriv": 1, "fft": 2, "integrate": 3}
    cases.sort(key=lambda c: (order[c[0].split("/")[0]], int(c[0].split("/")[1])))
    for name, call in cases:
        print("%s %.9g" % (name, median_seconds(call)))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
