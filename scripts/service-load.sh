#!/usr/bin/env bash
# Puts the web service under the load of N players (default 50) for 30 s and
# checks the goal: no failed request, p99 latency from the schedule under
# 50 ms, and the data check (bench/service_load.cpp says what it models).
#   bash scripts/service-load.sh 1000
#   SLOW=2000 bash scripts/service-load.sh 1000   # and 2,000 slow clients beside them
# Exits non-zero when the goal is not met. The service runs on two cores (0
# and 1) and the load tool on the others, when there are four or more. Not
# part of the tests. Builds in build-rel (Release) unless told another folder.
set -euo pipefail
cd "$(dirname "$0")/.."
PLAYERS=${1:-${PLAYERS:-50}}
BUILD=${BUILD:-build-rel}
SECONDS_RUN=${SECONDS_RUN:-30}
GROUP_SIZE=${GROUP_SIZE:-10}
SLOW=${SLOW:-0}  # clients that send a header line a second and never finish, beside the players
PORT=${PORT:-18380}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNELO_BENCH=ON -DVARNELO_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j 3 --target varnelo3-service varnelo_service_load >/dev/null
cores=$(nproc)
service_cpus=() load_cpus=()
if [ "$cores" -ge 4 ]; then
  service_cpus=(taskset -c 0,1)
  load_cpus=(taskset -c "2-$((cores - 1))")
fi
work=$(mktemp -d)
# Each player has its own loopback address, as players have at home: the
# service's limits per address then apply as they would.
"${service_cpus[@]}" "$BUILD/varnelo3-service" --port "$PORT" --db "$work/load.db" --files "$work/files" \
  >"$work/service.log" 2>&1 &
service=$!
trap 'kill "$service" 2>/dev/null; wait "$service" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  grep -q "varnelo3-service em" "$work/service.log" && break
  kill -0 "$service" 2>/dev/null || { cat "$work/service.log"; exit 1; }
  sleep 0.1
done
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
"${load_cpus[@]}" "$BUILD/varnelo_service_load" --port "$PORT" --players "$PLAYERS" --seconds "$SECONDS_RUN" \
  --group-size "$GROUP_SIZE" --slow "$SLOW"
