#!/usr/bin/env bash
# Wall time and peak memory of `korveld-sim levels check` over all 40 levels,
# with one worker and with one per core, beside the reference: the same 40
# `korveld-sim play ... --autopilot` runs started by xargs -P with as many at
# once (plain process parallelism, no scheduler of ours). GNU time gives the
# wall time and the largest process's peak resident memory of each.
# Goal: under 60 s with all cores. Run from the repository root after a build:
#   bench/game/levels_check.sh            (all cores and one)
#   taskset -c 0,1 bench/game/levels_check.sh   (a 2-core CI machine)
set -euo pipefail
sim=build/bin/korveld-sim
cores=$(nproc)
measure() {  # label, command...
  local label=$1
  shift
  /usr/bin/time -f "%e %M" -o /tmp/korveld-levels-check-time.$$ "$@" > /tmp/korveld-levels-check-out.$$ 2>&1 || true
  read -r wall kb < <(tail -1 /tmp/korveld-levels-check-time.$$)
  printf '%-44s wall %6.1f s   largest process %5.0f MB\n' "$label" "$wall" "$((kb / 1024))"
  if grep -q 'runs on' /tmp/korveld-levels-check-out.$$; then
    grep 'runs on' /tmp/korveld-levels-check-out.$$ | sed 's/^/    /'
  else
    printf '    %s of 40 levels completed\n' "$(grep -c ', complete, reward' /tmp/korveld-levels-check-out.$$ || true)"
  fi
  rm -f /tmp/korveld-levels-check-time.$$ /tmp/korveld-levels-check-out.$$
}
runs() {
  for l in $(seq 0 19); do echo "1 $l"; done
  for l in $(seq 0 19); do echo "0 $l"; done
}
for jobs in "$cores" 1; do
  measure "levels check --jobs $jobs" "$sim" levels check --jobs "$jobs"
  measure "reference: xargs -P $jobs korveld-sim play" \
    bash -c "$(declare -f runs); runs | xargs -P $jobs -L 1 sh -c '$sim play --mode \$0 --level \$1 --autopilot | tail -1'"
done
