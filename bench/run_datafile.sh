#!/usr/bin/env bash
# Writes and reads a data file of 16 M cyclic-voltammetry points (system data length 16 M) and, in
# the same run, times the floors of each, the fastest plain passes over the same bytes: a write,
# which syncs the file to the disk, against the file's bytes written from memory in pieces, each
# handed to the disk at once, and synced; a read, which finds the file in the page cache, against a read of the cached file
# through one buffer. Prints the medians of five runs and the ratios as they come out.
# Usage: bench/run_datafile.sh [FOLDER]  (default: a temporary folder under /tmp)
# Needs a build in build/ (RelWithDebInfo, as configured by default).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${EC_BUILD_DIR:-$root/build}"
bench="$build/bench/bench_datafile_bench"
cmake --build "$build" --target bench_datafile_bench >/dev/null
work="${1:-$(mktemp -d)}"
mkdir -p "$work"
trap 'rm -f "$work"/datafile_bench_cv.bin "$work"/datafile_bench_cv.bin.floor "$work"/ours.json' EXIT

DATAFILE_BENCH_DIR="$work" "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json --benchmark_out="$work/ours.json" --benchmark_out_format=json >/dev/null
/usr/bin/python3 - "$work" <<'PY'
import json
import os
import sys

work = sys.argv[1]
scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
times = {}
for b in json.load(open(os.path.join(work, "ours.json")))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        times[b["run_name"].split("/")[0]] = b["real_time"] * scale[b["time_unit"]]
size = os.path.getsize(os.path.join(work, "datafile_bench_cv.bin"))
print("file: %d bytes (%.1f MB)" % (size, size / 1e6))
print("%-14s %10s %10s %8s  %s" % ("operation", "ours (ms)", "floor (ms)", "ratio", "floor"))
for name, floor, label in (("write_cv_16M", "write_floor", "the bytes written from memory, 8 MiB pieces, fsync"),
                           ("read_cv_16M", "read_floor", "the cached file read through a 128 KiB buffer")):
    print("%-14s %10.1f %10.1f %8.2f  %s" % (name, times[name] * 1e3, times[floor] * 1e3, times[name] / times[floor],
                                            label))
PY
