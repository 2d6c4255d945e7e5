#!/usr/bin/env bash
# Times the CV simulation engine on the reversible case beside a straightforward explicit
# finite-difference peer in numpy, refined until it meets the same tolerances (forward peak
# within 0.5 % of 0.4463, separation 57 to 59 mV), and prints the medians of five runs: the
# engine's, the peer's cold (first run in a fresh process) and warm (after a warm-up, into a
# preallocated array), with the peer's times over the engine's as they come out.
# Needs a build in build/ and python3-numpy.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${EC_BUILD_DIR:-$root/build}"
bench="$build/bench/bench_sim_bench"
cmake --build "$build" --target bench_sim_bench >/dev/null
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

"$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=json \
    --benchmark_out="$out/ours.json" --benchmark_out_format=json >/dev/null
/usr/bin/python3 "$root/bench/sim_peer.py" >"$out/peer.txt" || {
    cat "$out/peer.txt"
    echo "the peer did not meet the tolerances" >&2
    exit 1
}

/usr/bin/python3 - "$out" <<'PY'
import json
import sys

out = sys.argv[1]
scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
ours = {}
for b in json.load(open("%s/ours.json" % out))["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    ours[b["run_name"]] = (b["real_time"] * scale[b["time_unit"]], b.get("psi", 0.0))
peer = {}
for line in open("%s/peer.txt" % out):
    words = line.split()
    if words and words[0] == "refinement":
        refinement = words[1:]
    elif words:
        peer[words[0]] = (float(words[1]), float(words[2]))
print("peer: explicit finite differences in numpy, %s mV steps: psi %s, separation %s mV"
      % (refinement[0], refinement[1], refinement[2]))
cold, warm = peer["reversible"]
print("%-24s %12s %11s %11s %10s %10s" % ("case", "engine (ms)", "cold (ms)", "warm (ms)", "cold/ours", "warm/ours"))
for name, (seconds, psi) in ours.items():
    label = "reversible, profile" if name.endswith("/1") else "reversible"
    print("%-24s %12.3f %11.3f %11.3f %10.1f %10.1f  psi %.4f" % (label, seconds * 1e3, cold * 1e3, warm * 1e3,
                                                                cold / seconds, warm / seconds, psi))
print("peer cold: first run in a fresh process; warm: after a warm-up, into a preallocated array")
PY
