#!/usr/bin/env bash
# Times the data view's paint of a 1 M and a 16 M point cyclic voltammogram into a 1600 x 1000
# image beside one QPainter polyline of the same points and the fastest plain pass over the same
# x and y arrays (one vectorised pass for their minimum and maximum, each value read once), and
# prints the medians of five runs with the ratios as they come out. The view's paint keeps what it
# computes from the data between paints: it is timed as a repaint (data and window as they were)
# and as the paint after a data change (one current changed, so everything is computed anew).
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
print("%-10s %10s %12s %12s %10s %10s %10s %13s %13s" % (
    "points", "repaint ms", "changed ms", "Qt line ms", "floor ms", "repaint/Qt", "changed/Qt", "repaint/floor",
    "changed/floor"))
for points in sorted(set(p for _, p in times)):
    kinds = ("ViewPaint", "ViewPaintAfterChange", "QtPolyline", "MinMaxPass")
    repaint, changed, qt, floor = (times.get((kind, points)) for kind in kinds)
    if None in (repaint, changed, qt, floor):
        continue
    print("%-10d %10.2f %12.2f %12.1f %10.2f %10.4f %10.4f %13.2f %13.2f" % (
        points, repaint, changed, qt, floor, repaint / qt, changed / qt, repaint / floor, changed / floor))
print("repaint: data and window as the paint before left them; changed: the paint after one current changed;")
print("floor: one vectorised pass for the minimum and maximum of x and y")
PY
