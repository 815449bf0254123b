#!/usr/bin/env bash
# The reference beside bench_traffic: SUMO on the same 20 x 20 grid of
# signalised crossings 100 m apart (one lane each way, 4 s green, 3 s
# yellow), at a 0.05 s step on one core, with N vehicles all set off in the
# first second on routes between crossings 1.5 km or more apart so that they stay on the roads for
# the whole run. Prints SUMO's own figures: vehicle updates per second (UPS)
# and the real-time factor.
# Usage: bench/traffic/sumo_grid.sh [VEHICLES ...]   (default: 1000 10000)
# SUMO_SECONDS sets the simulated time (default 60).
# Needs the Debian package sumo (apt-get install -y sumo).
set -euo pipefail
export SUMO_HOME=${SUMO_HOME:-/usr/share/sumo}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
netgenerate --grid --grid.number=20 --grid.length=100 --default.lanenumber=1 \
  --default-junction-type=traffic_light --tls.green.time=4 --tls.yellow.time=3 -o grid.net.xml >/dev/null
seconds=${SUMO_SECONDS:-60}
for vehicles in "${@:-1000 10000}"; do
  for n in $vehicles; do
    period=$(python3 -c "print(1.0 / $n)")
    python3 "$SUMO_HOME/tools/randomTrips.py" -n grid.net.xml -b 0 -e 1 -p "$period" --min-distance 1500 \
      --trip-attributes 'departPos="random_free" departLane="best" departSpeed="max"' \
      -o trips.xml >/dev/null 2>&1
    duarouter -n grid.net.xml --route-files trips.xml -o routes.xml --ignore-errors --no-warnings >/dev/null 2>&1
    echo "== SUMO, $n vehicles, 0.05 s step, $seconds s simulated"
    sumo -n grid.net.xml -r routes.xml --step-length 0.05 --begin 0 --end "$seconds" --no-step-log --no-warnings \
      --duration-log.statistics --threads 1 2>&1 | grep -E "Duration|Real time factor|UPS|Inserted|Running|Waiting" || true
  done
done
