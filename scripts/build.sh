#!/usr/bin/env bash
# Installs what is missing, configures the MinGW-w64 cross build and builds it.
#   scripts/build.sh [cmake --build arguments, e.g. --target capture_bench]
# The build folder is build/ unless NVX_BUILD_DIR names another; NVX_TOOLCHAIN picks another
# toolchain file of cmake/ (mingw-w64-i686.cmake, clang-mingw-w64-x86_64.cmake), and
# NVX_CONFIGURE adds cmake options (e.g. -DBUILD_TESTING=OFF). Two builds in one folder at
# once would spoil each other: the second waits, and says so.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# A relative NVX_BUILD_DIR is taken from where the command was given, here and in the
# scripts this one calls, whatever folder they work in.
if [ -n "${NVX_BUILD_DIR:-}" ]; then
  NVX_BUILD_DIR=$(realpath -m -- "$NVX_BUILD_DIR")
  export NVX_BUILD_DIR
fi
build=${NVX_BUILD_DIR:-$root/build}
toolchain=${NVX_TOOLCHAIN:-mingw-w64-x86_64.cmake}
# A shell started with an empty environment (env -i) has a PATH but does not pass it on;
# CMake and CTest then cannot find their own files.
export PATH
# shellcheck source=steps.sh
source "$root/scripts/steps.sh"

case $toolchain in
  *i686*) "$root/scripts/setup.sh" win32 ;;
  *clang*) "$root/scripts/setup.sh" clang ;;
  *) "$root/scripts/setup.sh" ;;
esac

mkdir -p "$build"
exec 8>"$build/.build.lock"
if ! flock -n 8; then
  echo "build: another build runs in $build; waiting for it" >&2
  flock 8
fi
step_begin "configure: $build (cmake, toolchain $toolchain)"
# shellcheck disable=SC2086  # NVX_CONFIGURE is a list of words
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" ${NVX_CONFIGURE:-} >/dev/null
step_end
step_begin "build: $build"
cmake --build "$build" -j"$(nproc)" "$@"
step_end
