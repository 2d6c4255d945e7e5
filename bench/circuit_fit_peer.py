#!/usr/bin/python3
"""The peers of bench_circuit_fit_bench: scipy's least_squares fits model circuit 1,
Rs + ((Rct + W) | C), to the same spectrum, with the same weighting (each point's deviation over
the measured magnitude) and the same start (the model's placement defaults), in two ways:

  trf  the parameters as they are, within the same bounds (method "trf");
  lm   the logarithms of the parameters, unbounded, by Levenberg-Marquardt (method "lm"): the
       positive parameters span twelve decades, and on their logarithms the plain
       Levenberg-Marquardt step reaches the same accuracy in far fewer evaluations. This is the
       fair peer of the staged search.

  circuit_fit_peer.py write FILE.csv   writes the spectrum: 60 points from 100 kHz down to 0.1 Hz
                                       of Rs 10 ohm, Rct 100 ohm, W Y0 1e-3, C 10 uF, as float32
  circuit_fit_peer.py time FILE.csv    prints "METHOD COLD WARM MAX_REL_ERROR EVALUATIONS" for
                                       each way, in seconds: COLD the first fit in a fresh
                                       process, WARM repeated fits after a warm-up (as
                                       bench/peer_timing.py times them)
  circuit_fit_peer.py cold METHOD FILE.csv
                                       the first fit in this process (used by the above)
"""
import sys

import numpy as np
from scipy.optimize import least_squares

from peer_timing import cold_seconds, first_call, warm_seconds

TRUE = np.array([10.0, 100.0, 1e-3, 1e-5])
START = np.array([1.0, 1.0, 1e-4, 1e-6])
LOWER = np.array([0.001, 0.001, 1e-12, 1e-12])
UPPER = np.array([1e12, 1e12, 1e12, 1.0])


def model(p, w):
    rs, rct, y0, c = p
    warburg = (1 - 1j) / (y0 * np.sqrt(2 * w))
    a = rct + warburg
    b = -1j / (w * c)
    return rs + a * b / (a + b)


def write(path):
    n = 60
    f = 1e5 * (0.1 / 1e5) ** (np.arange(n) / (n - 1))
    z = model(TRUE, 2 * np.pi * f).astype(np.complex64)
    with open(path, "w") as out:
        out.write("f,Z',Z''\n")
        for fi, zi in zip(f.astype(np.float32), z):
            out.write("%.9g,%.9g,%.9g\n" % (fi, zi.real, zi.imag))


def fit_trf(w, z, magnitude):
    def residuals(p):
        d = (model(p, w) - z) / magnitude
        return np.concatenate([d.real, d.imag])

    result = least_squares(residuals, START, bounds=(LOWER, UPPER))
    return result.x, result.nfev


def fit_lm(w, z, magnitude):
    def residuals(q):
        # A trial step far out overflows; its residuals are then not finite and it is refused.
        with np.errstate(over="ignore", invalid="ignore", divide="ignore"):
            d = (model(np.exp(q), w) - z) / magnitude
        return np.concatenate([d.real, d.imag])

    result = least_squares(residuals, np.log(START), method="lm")
    return np.exp(result.x), result.nfev


FITS = {"trf": fit_trf, "lm": fit_lm}


def read_spectrum(path):
    """Angular frequencies, impedances and their magnitudes."""
    data = np.loadtxt(path, delimiter=",", skiprows=1)
    w = 2 * np.pi * data[:, 0].astype(np.float32).astype(np.float64)
    z = data[:, 1] + 1j * data[:, 2]
    return w, z, np.abs(z)


def time_fits(path):
    w, z, magnitude = read_spectrum(path)
    for name, fit in FITS.items():
        cold = cold_seconds([__file__, "cold", name, path])
        x, evaluations = fit(w, z, magnitude)
        warm = warm_seconds(lambda: fit(w, z, magnitude))
        worst = np.max(np.abs(x / TRUE - 1))
        print("%s %.9g %.9g %.9g %d" % (name, cold, warm, worst, evaluations))


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "cold" and sys.argv[2] in FITS:
        w, z, magnitude = read_spectrum(sys.argv[3])
        first_call(lambda: FITS[sys.argv[2]](w, z, magnitude))
    elif len(sys.argv) == 3 and sys.argv[1] in ("write", "time"):
        (write if sys.argv[1] == "write" else time_fits)(sys.argv[2])
    else:
        sys.exit(__doc__)
