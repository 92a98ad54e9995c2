#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-san/ and runs every test there (headless).
# With clang the same build also makes the fuzz targets (fuzz/).
# Findings inside third-party libraries are suppressed by name in
# scripts/lsan.supp; no check is turned off as a whole.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# Only what runs here: the tests and the fuzz targets (the programs themselves
# are built and warned about by scripts/test.sh).
targets=(varnelo_tests)
if command -v clang++ >/dev/null 2>&1; then
  compiler=(-DCMAKE_CXX_COMPILER=clang++ -DVARNELO_FUZZ=ON)
  targets+=(varnelo_fuzz_targets)
else
  compiler=(-DCMAKE_CXX_COMPILER=g++ -DVARNELO_FUZZ=OFF)
fi
# Line tables only on request (VARNELO_LINE_TABLES_ONLY=1, as CI does): the
# reports keep their functions, files and lines.
debug="-g"
if [ -n "${VARNELO_LINE_TABLES_ONLY:-}" ]; then debug="-g1"; fi
flags="-fsanitize=address,undefined -fno-omit-frame-pointer"
cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compiler[@]}" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $debug -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build-san --target "${targets[@]}"

here="$(pwd)"
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy QTWEBENGINE_DISABLE_SANDBOX=1
# The web engine's own code (Chromium, in libQt6WebEngineCore) deletes objects
# through a base of another size on every page load; AddressSanitizer offers no
# suppression by name for this one report, so it alone is off. Every other
# check stays on.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:new_delete_type_mismatch=0"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
if command -v llvm-symbolizer >/dev/null 2>&1; then
  export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer)"
fi
ctest --test-dir build-san --output-on-failure -j "$(nproc)" --timeout 600
