#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (headless).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# CI asks for line tables only (VARNELO_LINE_TABLES_ONLY=1): the tests never read
# debug information, reports keep their file:line, and the build is much faster.
debug="-g"
if [ -n "${VARNELO_LINE_TABLES_ONLY:-}" ]; then debug="-g1"; fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $debug -DNDEBUG"
cmake --build build
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy QTWEBENGINE_DISABLE_SANDBOX=1
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300
