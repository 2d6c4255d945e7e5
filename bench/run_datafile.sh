#!/usr/bin/env bash
# Writes and reads a data file of 16 M cyclic-voltammetry points (system data length 16 M) and, in
# the same run, times the floors of each: a write, which syncs the file to the disk, against cp of
# the file and sync of the copy; a read, which finds the file in the page cache, against cat of the
# cached file to /dev/null. Prints the medians of five runs and the ratios (targets: read/cat at
# most 1.5, write/(cp+sync) at most 1.3).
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

DATAFILE_BENCH_DIR="$work" "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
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


def median(run):
    times = []
    for _ in range(5):
        times.append(run())
    times.sort()
    return times[len(times) // 2]


def copy_and_sync():
    """cp of the file and sync of the copy: our writes reach the disk."""
    if os.path.exists(target):
        os.remove(target)
    start = time.perf_counter()
    subprocess.run(["cp", source, target], check=True)
    subprocess.run(["sync", target], check=True)
    return time.perf_counter() - start


def cat():
    """cat of the file, which the reads before have left in the page cache."""
    start = time.perf_counter()
    subprocess.run(["cat", source], check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


cp_sync = median(copy_and_sync)
subprocess.run(["cat", source], check=True, stdout=subprocess.DEVNULL)
cat_time = median(cat)

scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
ours = {}
for b in json.load(open(os.path.join(work, "ours.json")))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        ours[b["run_name"].split("/")[0]] = b["real_time"] * scale[b["time_unit"]]
print("file: %d bytes (%.1f MB)" % (size, size / 1e6))
print("floors: cp and sync of the copy %.1f ms; cat of the cached file %.1f ms" % (cp_sync * 1e3, cat_time * 1e3))
print("%-14s %10s %10s %8s  %s" % ("operation", "ours (ms)", "floor (ms)", "ratio", "floor"))
for name, floor, label, limit in (("write_cv_16M", cp_sync, "cp + sync", 1.3), ("read_cv_16M", cat_time, "cat", 1.5)):
    t = ours[name]
    ok = "ok" if t / floor <= limit else "ABOVE %gx" % limit
    print("%-14s %10.1f %10.1f %8.2f  %s, %s" % (name, t * 1e3, floor * 1e3, t / floor, label, ok))
PY
