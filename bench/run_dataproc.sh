#!/usr/bin/env bash
# Runs the numerical core's benchmarks and the same work in numpy/scipy in one go and prints
# both times (medians of five runs) with their ratio. Usage: bench/run_dataproc.sh [--semi-16m]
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
peer = dict((n, float(s)) for n, s in (l.split() for l in open("%s/peer.txt" % out) if l.strip()))
labels = {"smooth": "savgol_filter(7, 2)", "deriv": "savgol_filter(7, 2, deriv=1)",
          "fft": "scipy.fft.fft (complex64)", "integrate": "cumulative_trapezoid", "semiint": "numpy FFT convolution",
          "semiint_16M": "numpy FFT convolution"}
# Targets: the FFT at least 1.5 times scipy.fft's speed, the rest at least the peer's; semi-integrals of
# 1 M points within a second and of 16 M points within 30 s.
limits = {"semiint/1048576": 1.0, "semiint_16M/16777216": 30.0}
print("%-22s %12s %12s %9s  %s" % ("operation", "ours (ms)", "peer (ms)", "peer/ours", "peer"))
for name, seconds in ours.items():
    target = 1.5 if name.startswith("fft/") else 1.0
    notes = []
    if name in limits:
        notes.append("within %g s" % limits[name] if seconds < limits[name] else "OVER %g s" % limits[name])
    if name in peer:
        notes.append("ok" if peer[name] / seconds >= target else "SLOWER THAN TARGET")
        print("%-22s %12.3f %12.3f %9.2f  %s  %s" % (name, seconds * 1e3, peer[name] * 1e3, peer[name] / seconds,
                                                   labels[name.split("/")[0]], ", ".join(notes)))
    else:
        print("%-22s %12.3f %12s %9s  %s" % (name, seconds * 1e3, "-", "-", ", ".join(notes)))
PY
