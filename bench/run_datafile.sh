#!/usr/bin/env bash
# Writes and reads a data file of 16 M cyclic-voltammetry points (system data length 16 M) and,
# in the same run, copies the same number of bytes with cp; prints the times and the ratios.
# Usage: bench/run_datafile.sh [FOLDER]  (default: a temporary folder under /tmp)
# Needs a build in build/ (RelWithDebInfo, as configured by default).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${EC_BUILD_DIR:-$root/build}"
bench="$build/bench/bench_datafile_bench"
cmake --build "$build" --target bench_datafile_bench >/dev/null
work="${1:-$(mktemp -d)}"
mkdir -p "$work"
trap 'rm -f "$work"/datafile_bench_cv.bin "$work"/cp_copy.bin "$work"/ours.json' EXIT

DATAFILE_BENCH_DIR="$work" "$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_format=json --benchmark_out="$work/ours.json" --benchmark_out_format=json >/dev/null
/usr/bin/python3 - "$work" <<'PY'
import json
import os
import subprocess
import sys
import time

work = sys.argv[1]
source = os.path.join(work, "datafile_bench_cv.bin")
target = os.path.join(work, "cp_copy.bin")
size = os.path.getsize(source)


def median_copy(durable):
    """cp of the file (then, when durable, sync of the copy: our writes reach the disk)."""
    times = []
    for _ in range(5):
        if os.path.exists(target):
            os.remove(target)
        start = time.perf_counter()
        subprocess.run(["cp", source, target], check=True)
        if durable:
            subprocess.run(["sync", target], check=True)
        times.append(time.perf_counter() - start)
    times.sort()
    return times[len(times) // 2]


cp = median_copy(False)
cp_sync = median_copy(True)

scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
ours = {}
for b in json.load(open(os.path.join(work, "ours.json")))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        ours[b["run_name"].split("/")[0]] = b["real_time"] * scale[b["time_unit"]]
print("file: %d bytes (%.1f MB)" % (size, size / 1e6))
print("cp: %.1f ms; cp and sync of the copy: %.1f ms (writing flushes the file to the disk)" %
      (cp * 1e3, cp_sync * 1e3))
print("%-14s %10s %8s %14s" % ("operation", "ours (ms)", "ours/cp", "ours/cp+sync"))
for name in ("write_cv_16M", "read_cv_16M"):
    t = ours[name]
    ok = "ok" if t / cp <= 2.0 else "above 2x of cp"
    print("%-14s %10.1f %8.2f %14.2f  %s" % (name, t * 1e3, t / cp, t / cp_sync, ok))
PY
