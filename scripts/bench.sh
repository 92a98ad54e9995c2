#!/usr/bin/env bash
# Builds the benchmarks in a Release tree and runs them pinned to one core.
# First the seven-line mix side by side with its Lua 5.4 yardstick
# (bench/lua/), alternately, ROUNDS times: the ratio of the medians and the
# median of the rounds' own ratios; then
# every benchmark program, or those named as arguments (e.g. screen_bench);
# none with RATIO_ONLY=1. Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-rel}
CPU=${CPU:-1}
ROUNDS=${ROUNDS:-5}
LAPS=${LAPS:-1000000}

if ! command -v lua5.4 >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y --no-install-recommends lua5.4 >/dev/null
fi

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNELO_BENCH=ON -DVARNELO_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$BUILD" -j 3 >/dev/null

export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy QTWEBENGINE_DISABLE_SANDBOX=1
pin=(taskset -c "$CPU")

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

lua_rates=() our_rates=()
for _ in $(seq "$ROUNDS"); do
  lua_rates+=("$("${pin[@]}" lua5.4 bench/lua/seven_line_loop.lua "$LAPS" 3)")
  our_rates+=("$("${pin[@]}" "$BUILD/varnelo_exec_bench" --benchmark_filter='^BM_SevenLineLoop$' \
    --benchmark_format=json 2>/dev/null | jq '.benchmarks[0].items_per_second')")
done
lua=$(printf '%s\n' "${lua_rates[@]}" | median)
ours=$(printf '%s\n' "${our_rates[@]}" | median)
echo "seven-line mix, lines per second (median of $ROUNDS alternate rounds on CPU $CPU)"
echo "  Lua 5.4 yardstick: $(printf '%s ' "${lua_rates[@]}")-> $lua"
echo "  interpreter:       $(printf '%s ' "${our_rates[@]}")-> $ours"
# Each round's own ratio as well: the pair ran back to back, so a machine that
# speeds up or slows down during the run moves both alike.
ratios=()
for i in "${!lua_rates[@]}"; do
  ratios+=("$(awk -v o="${our_rates[$i]}" -v l="${lua_rates[$i]}" 'BEGIN { printf "%.3f", o / l }')")
done
awk -v o="$ours" -v l="$lua" 'BEGIN { printf "  ratio of the medians, interpreter / Lua: %.2f\n", o / l }'
echo "  ratio per round: $(printf '%s ' "${ratios[@]}")-> median $(printf '%s\n' "${ratios[@]}" | median)"

[ "${RATIO_ONLY:-0}" = 1 ] && exit 0
programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  for p in "$BUILD"/varnelo_*_bench; do programs+=("$(basename "$p" | sed 's/^varnelo_//')"); done
fi
for p in "${programs[@]}"; do
  echo "== $p"
  "${pin[@]}" "$BUILD/varnelo_$p" --benchmark_repetitions="${REPETITIONS:-3}" --benchmark_report_aggregates_only=true
done
