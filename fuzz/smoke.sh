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
for target in pictures adventure script tilemap register_file map instrucs syntax characters http_reply; do
  exe="build-san/fuzz_$target"
  if [ ! -x "$exe" ]; then
    echo "fuzz/smoke.sh: $exe is missing (scripts/sanitize.sh builds it with clang)" >&2
    exit 1
  fi
  mkdir -p "$work/$target" build-san/fuzz-findings
  echo "== fuzz_$target: ${seconds}s"
  "$exe" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
    -artifact_prefix="build-san/fuzz-findings/$target-" -print_final_stats=1 "$work/$target" "fuzz/corpus/$target"
done
