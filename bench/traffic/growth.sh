#!/usr/bin/env bash
# The frame-cost growth table of the traffic system, from 100 to 10,000
# vehicles, and in the same run the reference: SUMO 1.15 on the same 20 x 20
# grid at the same 0.05 s step (sumo_grid.sh). Ours is a whole game frame
# (drivers with six rays a tick, bodies, junctions, lamps, physics) from
# bench_traffic's BM_TrafficFrame; SUMO's is its vehicle updates per second
# (UPS) on one thread. The ratio is our driver ticks per second over SUMO's UPS,
# with every driver counted at the full 0.05 s rate (SUMO updates every
# vehicle every step); "run/s" is the ticks that ran (drivers far from the
# player tick every 0.1 s) and "run/SUMO" its ratio.
# Usage: bench/traffic/growth.sh [BUILD_DIR]   (default: build; needs sumo)
# SUMO_SECONDS sets SUMO's simulated time (default 20).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
counts="100 1000 2000 5000 10000"
ours=$(mktemp)
theirs=$(mktemp)
trap 'rm -f "$ours" "$theirs"' EXIT
"$build/bin/bench_traffic" --benchmark_filter='BM_TrafficFrame/[0-9]+/0/0/' --benchmark_format=json >"$ours" 2>/dev/null
SUMO_SECONDS=${SUMO_SECONDS:-20} "$here/sumo_grid.sh" $counts >"$theirs"
python3 - "$ours" "$theirs" <<'PY'
import json, re, sys
ours = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    n = int(b["name"].split("/")[1])
    ours[n] = (b["real_time"], b["driver_ticks_per_s"], b.get("ticks_run_per_s", b["driver_ticks_per_s"]))
sumo, n = {}, None
for line in open(sys.argv[2]):
    m = re.match(r"== SUMO, (\d+) vehicles", line)
    if m:
        n = int(m.group(1))
    m = re.search(r"UPS: ([0-9.]+)", line)
    if m and n is not None:
        sumo[n] = float(m.group(1))
print(f"{'vehicles':>9} {'frame ms':>9} {'ms/1k veh':>10} {'ticks/s':>10} {'run/s':>10} {'SUMO UPS':>10} {'ours/SUMO':>10} {'run/SUMO':>10}")
for n in sorted(ours):
    ms, ticks, run = ours[n]
    ups = sumo.get(n)
    ratio = f"{ticks / ups:10.2f}" if ups else f"{'-':>10}"
    run_ratio = f"{run / ups:10.2f}" if ups else f"{'-':>10}"
    ups_text = f"{ups:10.0f}" if ups else f"{'-':>10}"
    print(f"{n:9d} {ms:9.2f} {ms / n * 1000:10.2f} {ticks:10.0f} {run:10.0f} {ups_text} {ratio} {run_ratio}")
PY
