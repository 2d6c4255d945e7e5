#!/usr/bin/env bash
# Times the data view's paint of a 1 M and a 16 M point cyclic voltammogram into a 1600 x 1000
# image beside one QPainter polyline of the same points and one plain minimum/maximum pass over
# the same x and y arrays, and prints the medians of five runs with the ratios (targets: view/Qt at
# most 0.2, view/min-max at most 2). The view's paint keeps what it computes from the data between
# paints, so the paint timed is the one of a window whose data and range stay the same.
# Usage: bench/run_view.sh   (needs a build in build/ with the Qt front end)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${EC_BUILD_DIR:-$root/build}"
bench="$build/bench/bench_view_bench"
cmake --build "$build" --target bench_view_bench >/dev/null
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$out/view.json" \
    --benchmark_out_format=json >/dev/null
/usr/bin/python3 - "$out/view.json" <<'PY'
import json
import sys

scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
times = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    kind, points = b["run_name"].split("/")[:2]
    times[(kind, int(points))] = b["real_time"] * scale[b["time_unit"]]
print("%-10s %14s %16s %10s %12s %14s" % ("points", "view paint ms", "Qt polyline ms", "view/Qt", "min/max ms",
                                          "view/min-max"))
for points in sorted(set(p for _, p in times)):
    view, qt, floor = (times.get((kind, points)) for kind in ("ViewPaint", "QtPolyline", "MinMaxPass"))
    if view is None or qt is None or floor is None:
        continue
    notes = []
    if view / qt > 0.2:
        notes.append("VIEW/QT OVER 0.2")
    if view / floor > 2.0:
        notes.append("VIEW/MIN-MAX OVER 2")
    print("%-10d %14.2f %16.1f %10.3f %12.2f %14.2f  %s" % (points, view, qt, view / qt, floor, view / floor,
                                                          ", ".join(notes) or "ok"))
PY
