#!/usr/bin/python3
"""Compares ecctl's least-squares smoothing and derivatives with scipy's savgol_filter.

usage: /usr/bin/python3 compare_savgol.py [PATH_TO_ECCTL]   (default: build/bin/ecctl)

Random data are smoothed and differentiated by "ecctl num smooth" and "ecctl num deriv" for
several windows and derivative orders, and by savgol_filter in mode "interp" (which fits the
first and last full windows, as the core does) with polynomial order max(2, derivative).
Prints one line per case and exits 1 when any case differs by more than 1e-5 of the largest
reference value.
"""
import os
import subprocess
import sys

import numpy as np
from scipy.signal import savgol_filter

TOLERANCE = 1e-5
ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))


def run(ecctl, args, y):
    text = "".join("%.9g\n" % v for v in y)
    done = subprocess.run([ecctl, "num"] + args, input=text, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        raise RuntimeError("ecctl num %s failed: %s" % (" ".join(args), done.stderr.strip()))
    return np.array([float(v) for v in done.stdout.split()])


def main():
    ecctl = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin", "ecctl")
    rng = np.random.default_rng(7)
    interval = 0.01
    worst = 0.0
    failed = 0
    print("%-8s %-6s %-10s %s" % ("window", "deriv", "points", "max |difference| / max |reference|"))
    for n in (1000, 64):
        # Values as the core stores them: single precision, printed exactly with %.9g.
        y = rng.uniform(-1.0, 1.0, n).astype(np.float32).astype(np.float64)
        for window in (5, 7, 11, 21, 49):
            for deriv in range(6):
                order = max(2, deriv)
                if order >= window or window > n:
                    continue
                if deriv == 0:
                    got = run(ecctl, ["smooth", "--points", str(window)], y)
                else:
                    got = run(ecctl, ["deriv", "--order", str(deriv), "--points", str(window),
                                      "--interval", repr(interval)], y)
                want = savgol_filter(y, window, order, deriv=deriv, delta=interval, mode="interp")
                if got.shape != want.shape:
                    print("%-8d %-6d %-10d wrong count %d" % (window, deriv, n, got.size))
                    failed += 1
                    continue
                error = np.max(np.abs(got - want)) / np.max(np.abs(want))
                worst = max(worst, error)
                mark = "" if error <= TOLERANCE else "  FAIL"
                failed += error > TOLERANCE
                print("%-8d %-6d %-10d %.3g%s" % (window, deriv, n, error, mark))
    print("worst %.3g, tolerance %g, %d failed" % (worst, TOLERANCE, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
