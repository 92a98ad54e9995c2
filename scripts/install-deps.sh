#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the program use,
# and only those that are missing. Runs as root or through sudo.
# clang, its runtime libraries (sanitizers, libFuzzer) and llvm (the
# sanitizers' symbolizer) serve scripts/sanitize.sh and the fuzz targets.
# lld links both builds (much faster than GNU ld on the debug information).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  qt6-webengine-dev qt6-multimedia-dev
  libsdl2-dev libsdl2-mixer-dev timgm6mb-soundfont
  libpng-dev libjpeg-dev libgif-dev
  libcurl4-openssl-dev libxcb1-dev
  qtkeychain-qt6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core
  xvfb xauth
  clang libclang-rt-14-dev llvm lld
  libboost-dev zlib1g-dev libsqlite3-dev libsodium-dev
  libcpp-httplib-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
