#!/usr/bin/env bash
# Installs what is missing, configures the MinGW-w64 cross build and builds it.
#   scripts/build.sh [cmake --build arguments, e.g. --target capture_bench]
# The build folder is build/ unless NVX_BUILD_DIR names another.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NVX_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" -j"$(nproc)" "$@"
