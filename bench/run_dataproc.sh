#!/usr/bin/env bash
# Runs the numerical core's benchmarks and the same work in numpy/scipy in one go and prints
# both times with their ratio. Usage: bench/run_dataproc.sh [--semi-1m]
#   --semi-1m  also times one semi-integral of 1 M points (quadratic: about a minute).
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
if [ "${1:-}" = "--semi-1m" ]; then
    "$bench" --benchmark_filter='^semiint_1M' --benchmark_format=json >"$out/semi.json"
else
    echo '{"benchmarks": []}' >"$out/semi.json"
fi
/usr/bin/python3 "$root/bench/dataproc_peer.py" >"$out/peer.txt"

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
          "fft": "numpy.fft.fft", "integrate": "cumulative_trapezoid"}
print("%-20s %12s %12s %9s  %s" % ("operation", "ours (ms)", "peer (ms)", "peer/ours", "peer"))
for name, seconds in ours.items():
    if name in peer:
        target = 0.5 if name.startswith("fft/") else 1.0
        ok = "ok" if peer[name] / seconds >= target else "SLOWER THAN TARGET"
        print("%-20s %12.3f %12.3f %9.2f  %s  %s" % (name, seconds * 1e3, peer[name] * 1e3, peer[name] / seconds,
                                                   labels[name.split("/")[0]], ok))
    else:
        print("%-20s %12.3f %12s %9s  (quadratic G1 sums, no peer)" % (name, seconds * 1e3, "-", "-"))
PY
