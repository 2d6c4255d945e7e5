#!/usr/bin/env bash
# Runs a cyclic voltammogram at the fastest scan rate of each read mode, at 115200 and 250000 baud,
# against the virtual instrument, and prints points received per second beside the rates the
# sampling timer and the line allow, the delay of the latest point behind the timer's pace (largest
# and 99th percentile, ms; the instrument sends what is due once a millisecond) beside the period
# of a point, and the host's CPU time per 10,000 points (at slow rates mostly the readers' polls). Usage: bench/run_cv.sh   (needs a build in build/ with the Qt front end)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${EC_BUILD_DIR:-$root/build}"
cmake --build "$build" --target bench_cv_bench ecinstrument >/dev/null
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bench/bench_cv_bench" --benchmark_format=json \
    --benchmark_out="$out/cv.json" --benchmark_out_format=json >/dev/null
/usr/bin/python3 - "$out/cv.json" <<'PY'
import json
import sys

names = ["mode 4, 0.2 V/s", "mode 14, 0.2 V/s", "mode 6, 0.2 V/s 0.5 mV", "mode 3, transfer limit",
         "mode 1, 250 V/s", "mode 0, 20000 V/s"]
print("%-24s %6s %7s %8s %8s %8s %8s %8s %9s %10s" % ("run", "baud", "points", "expected", "recv/s",
      "timer/s", "line/s", "late ms", "p99 ms", "period ms", ) + " cpu ms/10k")
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if "error_occurred" in b:
        print(b["name"], "error:", b.get("error_message"))
        continue
    parts = dict(p.split(":") for p in b["name"].split("/")[1:] if ":" in p)
    case, fast = int(parts["case"]), int(parts["fast"])
    streamed = b["timer_per_s"] != 0
    timer = "%.0f" % b["timer_per_s"] if streamed else "-"
    late = "%.2f" % b["late_ms"] if streamed else "-"
    p99 = "%.2f" % b["late_p99_ms"] if streamed else "-"
    period = "%.3f" % b["period_ms"] if streamed else "-"
    print("%-24s %6d %7d %8d %8.0f %8s %8.0f %8s %8s %9s %10.1f" % (names[case], 250000 if fast else 115200,
          b["points"], b["expected"], b["received_per_s"], timer, b["line_per_s"], late, p99, period,
          b["cpu_ms_per_10k"]))
PY
