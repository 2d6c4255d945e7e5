#!/usr/bin/env bash
# Runs the numerical core's benchmarks and the same work in numpy/scipy in one go and prints our
# time (medians of five runs), the peer's cold (first call in a fresh process, fresh temporaries)
# and warm (repeated calls into preallocated arrays) and the peer's time over ours for each, as
# they come out. Usage: bench/run_dataproc.sh [--semi-16m]
#   --semi-16m  also times one semi-integral of 16 M points (target: under 30 s).
# Needs a build in build/ (RelWithDebInfo, as configured by default) and python3-scipy.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${EC_BUILD_DIR:-$root/build}"
bench="$build/bench/bench_dataproc_bench"
cmake --build "$build" --target bench_dataproc_bench >/dev/null
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

"$bench" --benchmark_filter='^(smooth|deriv|fft|integrate|semiint)/' --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$out/ours.json" \
    --benchmark_out_format=json >/dev/null
if [ "${1:-}" = "--semi-16m" ]; then
    "$bench" --benchmark_filter='^semiint_16M' --benchmark_format=json >"$out/semi.json"
else
    echo '{"benchmarks": []}' >"$out/semi.json"
fi
/usr/bin/python3 "$root/bench/dataproc_peer.py" "$@" >"$out/peer.txt"

/usr/bin/python3 - "$out" <<'PY'
import json
import sys

out = sys.argv[1]
scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
ours = {}
for path in ("ours.json", "semi.json"):
    for b in json.load(open("%s/%s" % (out, path)))["benchmarks"]:
        if b.get("aggregate_name", "median") != "median":
            continue
        name = b.get("run_name", b["name"]).split("/iterations")[0]
        ours[name] = b["real_time"] * scale[b["time_unit"]]
peer = dict((n, (float(c), float(w))) for n, c, w in (l.split() for l in open("%s/peer.txt" % out) if l.strip()))
labels = {"smooth": "savgol_filter(7, 2)", "deriv": "savgol_filter(7, 2, deriv=1)",
          "fft": "scipy.fft.fft (complex64)", "integrate": "cumulative_trapezoid", "semiint": "numpy FFT convolution",
          "semiint_16M": "numpy FFT convolution"}
# Semi-integrals of 1 M points within a second and of 16 M points within 30 s.
limits = {"semiint/1048576": 1.0, "semiint_16M/16777216": 30.0}
print("%-22s %11s %11s %11s %10s %10s  %s" % ("operation", "ours (ms)", "cold (ms)", "warm (ms)", "cold/ours",
                                               "warm/ours", "peer"))
for name, seconds in ours.items():
    notes = []
    if name in limits:
        notes.append("within %g s" % limits[name] if seconds < limits[name] else "OVER %g s" % limits[name])
    if name in peer:
        cold, warm = peer[name]
        notes.insert(0, labels[name.split("/")[0]])
        print("%-22s %11.3f %11.3f %11.3f %10.2f %10.2f  %s" % (name, seconds * 1e3, cold * 1e3, warm * 1e3,
                                                              cold / seconds, warm / seconds, ", ".join(notes)))
    else:
        print("%-22s %11.3f %11s %11s %10s %10s  %s" % (name, seconds * 1e3, "-", "-", "-", "-", ", ".join(notes)))
print("peer cold: first call in a fresh process; warm: after a warm-up, into preallocated arrays")
PY
