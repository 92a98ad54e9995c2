#!/usr/bin/env bash
# Puts the web service under the load of 50 players (a move every 100 ms, a
# chat poll every 2 s) for a minute and prints the reply times. Not part of
# the tests. Builds in build-rel (Release) unless told another folder.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-rel}
PLAYERS=${PLAYERS:-50}
SECONDS_RUN=${SECONDS_RUN:-60}
PORT=${PORT:-18380}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNELO_BENCH=ON -DVARNELO_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j 3 --target varnelo3-service varnelo_service_load >/dev/null
work=$(mktemp -d)
"$BUILD/varnelo3-service" --port "$PORT" --db "$work/load.db" >"$work/service.log" 2>&1 &
service=$!
trap 'kill "$service" 2>/dev/null; wait "$service" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do
  grep -q "varnelo3-service em" "$work/service.log" && break
  sleep 0.1
done
"$BUILD/varnelo_service_load" --port "$PORT" --players "$PLAYERS" --seconds "$SECONDS_RUN"
