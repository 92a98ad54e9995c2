#!/usr/bin/env bash
# Runs each fuzz target built by scripts/sanitize.sh (build-san/) over its seed
# corpus and then for a bounded time; any finding fails the run. New inputs go
# to a temporary folder, never into fuzz/corpus/; a finding is kept in
# build-san/fuzz-findings/.
# Usage: fuzz/smoke.sh [seconds per target, 30 by default]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
here="$(pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy QTWEBENGINE_DISABLE_SANDBOX=1
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:new_delete_type_mismatch=0"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
targets=(pictures adventure script tilemap register_file map instrucs syntax characters http_reply)
for target in "${targets[@]}"; do
  if [ ! -x "build-san/fuzz_$target" ]; then
    echo "fuzz/smoke.sh: build-san/fuzz_$target is missing (scripts/sanitize.sh builds it with clang)" >&2
    exit 1
  fi
done
mkdir -p build-san/fuzz-findings

# One target per core at a time: each still runs its whole time on a core of
# its own (libFuzzer runs one input at a time on one thread).
run_one() {
  local target="$1" rc=0
  mkdir -p "$work/$target"
  "build-san/fuzz_$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
    -artifact_prefix="build-san/fuzz-findings/$target-" -print_final_stats=1 "$work/$target" "fuzz/corpus/$target" \
    >"$work/$target.log" 2>&1 || rc=$?
  { echo "== fuzz_$target: ${seconds}s"; cat "$work/$target.log"; } >&2
  [ "$rc" -eq 0 ] || echo "fuzz/smoke.sh: fuzz_$target failed ($rc)" >&2
  return "$rc"
}
slots="$(nproc)"
failed=0
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$slots" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_one "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
