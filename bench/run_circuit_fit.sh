#!/usr/bin/env bash
# Fits model circuit 1, R ( C | ( R W ) ), from its placement defaults to a noise-free 60-point
# spectrum (100 kHz .. 0.1 Hz; Rs 10 ohm, Rct 100 ohm, W Y0 1e-3, C 10 uF) with the circuit
# editor's staged fit and with scipy's least_squares on the same data, weighting and start: on the
# parameters within the same bounds ("trf") and, the fair peer, on their logarithms by
# Levenberg-Marquardt ("lm"). Prints our time (median of five runs), each peer's cold (first fit
# in a fresh process) and warm (repeated fits after a warm-up), each peer's time over ours as it
# comes out, and how far each lands from the generating values (every value within 0.1 %).
# Usage: bench/run_circuit_fit.sh
# Needs a build in build/ (RelWithDebInfo, as configured by default) and python3-scipy.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${EC_BUILD_DIR:-$root/build}"
bench="$build/bench/bench_circuit_fit_bench"
cmake --build "$build" --target bench_circuit_fit_bench >/dev/null
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

/usr/bin/python3 "$root/bench/circuit_fit_peer.py" write "$out/spectrum.csv"
CIRCUIT_FIT_DATA="$out/spectrum.csv" "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json --benchmark_out="$out/ours.json" --benchmark_out_format=json >/dev/null
/usr/bin/python3 "$root/bench/circuit_fit_peer.py" time "$out/spectrum.csv" >"$out/peer.txt"

/usr/bin/python3 - "$out" <<'PY'
import json
import sys

out = sys.argv[1]
scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
ours = None
for b in json.load(open("%s/ours.json" % out))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        ours = b
seconds = ours["real_time"] * scale[ours["time_unit"]]
peers = {}
for line in open("%s/peer.txt" % out):
    name, cold, warm, error, evaluations = line.split()
    peers[name] = (float(cold), float(warm), float(error), int(evaluations))
labels = {"trf": "scipy least_squares (trf, bounds)", "lm": "scipy least_squares (lm, log p)"}
print("%-34s %10s %16s  %s" % ("fit of model 1 (60 points)", "time (ms)", "max rel. error", "notes"))
print("%-34s %10.3f %16.3g  %d stages, displayed error %.3g" % (
    "circuit editor, staged search", seconds * 1e3, ours["max_rel_error"], ours["stages"], ours["displayed_error"]))
print("%-34s %10s %10s %16s %10s %10s  %s" % ("peer", "cold (ms)", "warm (ms)", "max rel. error", "cold/ours",
                                               "warm/ours", "notes"))
for name in ("trf", "lm"):
    cold, warm, error, evaluations = peers[name]
    notes = "%d evaluations" % evaluations
    if name == "lm":
        within = ours["max_rel_error"] <= 1e-3 and error <= 1e-3
        notes += ", %s" % ("both within 0.1 %" if within else "NOT WITHIN 0.1 %")
    print("%-34s %10.3f %10.3f %16.3g %10.2f %10.2f  %s" % (labels[name], cold * 1e3, warm * 1e3, error,
                                                          cold / seconds, warm / seconds, notes))
print("ours: repeated fits (median of five runs); peer cold: first fit in a fresh process; warm: after a warm-up")
PY
