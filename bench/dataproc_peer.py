#!/usr/bin/python3
"""Times the numerical core's benchmark work in numpy/scipy: the peer of bench_dataproc_bench.

Prints one line per case, "NAME COLD WARM", NAME as the C++ benchmark names it, both in seconds:

  COLD  the first call in a fresh process, as plain numpy/scipy code makes it: the result and
        every temporary are new memory, faulted in page by page (median of five processes);
  WARM  after a warm-up, with the results written into arrays allocated once (out=, output=,
        overwrite_x where numpy/scipy allow it) and in a process that keeps the memory it frees
        (glibc's malloc told not to map and unmap large blocks), so the temporaries that remain
        reuse pages already there: the median of five timing runs, each the mean over enough
        calls to last about 0.2 s.

Inputs are single-precision arrays of the same sizes (the core works in single precision); the
FFT's peer is scipy.fft, which keeps complex64 in single precision (numpy.fft computes in double
precision whatever it is given). The semi-integral's peer is the same G1 sum as a numpy FFT
convolution zero-padded to twice the length. With --semi-16m the 16 M-point semi-integral is timed
too (one call each way).

  dataproc_peer.py [--semi-16m]   all cases
  dataproc_peer.py cold NAME      the first call of one case, in this process (used by the above)
  dataproc_peer.py warm NAME...   the warm times of the cases named (used by the above)
"""
import os
import subprocess
import sys
import time
import time

import numpy as np
import scipy.fft
from scipy.integrate import cumulative_trapezoid
from scipy.ndimage import convolve1d
from scipy.signal import savgol_coeffs, savgol_filter

from peer_timing import cold_seconds, first_call, warm_seconds

M1 = 1 << 20
M16 = 1 << 24
WINDOW = 7
ORDER = 2
DX = 0.001
# glibc's malloc then takes every block from its heap and keeps what is freed there.
WARM_MALLOC = "glibc.malloc.mmap_max=0:glibc.malloc.trim_threshold=68719476736"


def savgol(y, out=None, deriv=0):
    """savgol_filter(y, 7, 2, mode="interp"); with out, the same values written into out."""
    delta = DX if deriv else 1.0
    if out is None:
        return savgol_filter(y, WINDOW, ORDER, deriv=deriv, delta=delta, mode="interp")
    convolve1d(y, savgol_coeffs(WINDOW, ORDER, deriv=deriv, delta=delta), output=out, mode="constant")
    # The ends: the polynomial fitted to the first and last seven points, as the filter does.
    half = WINDOW // 2
    out[:half] = savgol_filter(y[:WINDOW], WINDOW, ORDER, deriv=deriv, delta=delta, mode="interp")[:half]
    out[-half:] = savgol_filter(y[-WINDOW:], WINDOW, ORDER, deriv=deriv, delta=delta, mode="interp")[-half:]
    return out


def integrate(y, out=None, work=None):
    """cumulative_trapezoid(y, dx=0.001, initial=0); with out and work (n - 1), written into them."""
    if out is None:
        return cumulative_trapezoid(y, dx=DX, initial=0)
    np.add(y[1:], y[:-1], out=work)
    work *= DX / 2.0
    out[0] = 0.0
    np.cumsum(work, out=out[1:])
    return out


def fft(z, work=None):
    """scipy.fft.fft(z); with work, z copied into it and transformed there."""
    if work is None:
        return scipy.fft.fft(z)
    return scipy.fft.fft(work, overwrite_x=True)


def semi_integral(y, h, out=None, work=None):
    """G1 semi-integral: weights w0 = 1, wk = w(k-1) (2k - 1) / 2k, convolved by FFT. With out
    and work (from semi_work), every array that numpy lets the caller give is given."""
    n = len(y)
    size = 2 * (1 << max(1, (n - 1).bit_length()))
    if out is None:
        k = np.arange(1, n, dtype=np.float64)
        w = np.concatenate(([1.0], np.cumprod((2 * k - 1) / (2 * k)))).astype(np.float32)
        s = np.fft.irfft(np.fft.rfft(y, size) * np.fft.rfft(w, size), size)[:n]
        return (s * np.sqrt(h)).astype(np.float32)
    k, ratio, w64, w = work
    np.multiply(k, 2.0, out=ratio)
    np.subtract(ratio, 1.0, out=w64[1:])
    np.divide(w64[1:], ratio, out=w64[1:])
    w64[0] = 1.0
    np.cumprod(w64, out=w64)
    np.copyto(w, w64, casting="same_kind")
    spectrum = np.fft.rfft(y, size)
    np.multiply(spectrum, np.fft.rfft(w, size), out=spectrum)
    np.multiply(np.fft.irfft(spectrum, size)[:n], np.sqrt(h), out=out, casting="same_kind")
    return out


def semi_work(n):
    return (np.arange(1, n, dtype=np.float64), np.empty(n - 1), np.empty(n), np.empty(n, np.float32))


def case_names(semi16):
    names = []
    for op in ("smooth", "deriv", "fft", "integrate"):
        names += ["%s/%d" % (op, n) for n in (M1, M16)]
    names += ["semiint/%d" % n for n in (1 << 14, 1 << 16, M1)]
    if semi16:
        names.append("semiint_16M/%d" % M16)
    return names


def make_case(name):
    """The plain call of a case and its warm call, which writes into arrays allocated here; the
    warm call's prepare (or None) restores what the call overwrites, untimed."""
    op, size = name.split("/")
    n = int(size)
    rng = np.random.default_rng(12345 + n)
    if op == "fft":
        z = (rng.uniform(-1.0, 1.0, n) + 1j * rng.uniform(-1.0, 1.0, n)).astype(np.complex64)
        work = np.empty_like(z)
        return (lambda: fft(z)), (lambda: fft(z, work)), (lambda: np.copyto(work, z))
    y = rng.uniform(-1.0, 1.0, n).astype(np.float32)
    out = np.empty_like(y)
    if op in ("smooth", "deriv"):
        deriv = 1 if op == "deriv" else 0
        return (lambda: savgol(y, deriv=deriv)), (lambda: savgol(y, out, deriv)), None
    if op == "integrate":
        work = np.empty(n - 1, np.float32)
        return (lambda: integrate(y)), (lambda: integrate(y, out, work)), None
    work = semi_work(n)
    return (lambda: semi_integral(y, DX)), (lambda: semi_integral(y, DX, out, work)), None


def check_same(name):
    """The warm call computes what the plain call does."""
    plain, warm, prepare = make_case(name)
    if prepare:
        prepare()
    expected = plain()
    got = warm()
    if not np.allclose(got, expected, rtol=1e-4, atol=1e-4 * float(np.max(np.abs(expected)))):
        sys.exit("%s: the warm call's result differs from the plain call's" % name)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "cold":
        first_call(make_case(sys.argv[2])[0])
        return
    if len(sys.argv) >= 3 and sys.argv[1] == "warm":
        for name in sys.argv[2:]:
            if not name.startswith("semiint_16M"):
                check_same(name)
            _, warm, prepare = make_case(name)
            if name.startswith("semiint_16M"):
                # One warm-up call, then one timed.
                warm()
                start = time.perf_counter()
                warm()
                seconds = time.perf_counter() - start
            else:
                seconds = warm_seconds(warm, prepare)
            print("%s %.9g" % (name, seconds))
        return
    names = case_names("--semi-16m" in sys.argv)
    warm_env = dict(os.environ, GLIBC_TUNABLES=WARM_MALLOC)
    result = subprocess.run([sys.executable, __file__, "warm"] + names, env=warm_env, check=True, capture_output=True,
                            text=True)
    warm = dict((n, float(s)) for n, s in (line.split() for line in result.stdout.splitlines()))
    env = dict(os.environ)
    env.pop("GLIBC_TUNABLES", None)
    for name in names:
        cold = cold_seconds([__file__, "cold", name], 1 if name.startswith("semiint_16M") else 5, env)
        print("%s %.9g %.9g" % (name, cold, warm[name]))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
