#!/usr/bin/env bash
# Builds everything for Windows and runs the tests under Wine: setup, configure, build,
# start the Wine prefix, wineserver and a virtual display, run CTest, stop what it started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NVX_BUILD_DIR:-$root/build}

"$root/scripts/build.sh"

source "$root/scripts/wine_bench.sh"
trap bench_stop EXIT
bench_start "$build"

jobs=$(nproc)
if [ "$jobs" -gt 8 ]; then jobs=8; fi
status=0
ctest --test-dir "$build" --output-on-failure -j"$jobs" "$@" || status=$?
exit $status
