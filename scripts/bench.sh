#!/usr/bin/env bash
# Builds everything for Windows and runs the capture benchmark under Wine: setup, configure,
# build, start the Wine prefix, wineserver and a virtual display, run the benchmark, stop
# what it started. Prints figures; passes or fails nothing. An argument (per-run, throughput,
# batch, lines, sources) measures only that section.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NVX_BUILD_DIR:-$root/build}

"$root/scripts/build.sh" --target capture_bench

source "$root/scripts/wine_env.sh"
trap wine_env_stop EXIT
wine_env_start "$build" bench

echo "bench: $(nproc) cores on this machine"
wine "$build/bin/capture_bench.exe" "$@"
