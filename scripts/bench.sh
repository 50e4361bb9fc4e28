#!/usr/bin/env bash
# Builds everything for Windows and runs the capture benchmark under Wine: setup, configure,
# build, start the Wine prefix, wineserver and a virtual display, run the benchmark, stop
# what it started. Prints figures; passes or fails nothing. An argument (per-run, throughput,
# hints, batch, lines, sources, peers) measures only that section; "peers" is the program in
# its window against a cmd loop and a script runner (scripts/bench_peers.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NVX_BUILD_DIR:-$root/build}

"$root/scripts/build.sh" --target capture_bench peers_bench NvxShell window_driver

source "$root/scripts/wine_env.sh"
source "$root/scripts/bench_peers.sh"
trap wine_env_stop EXIT
wine_env_start "$build" bench

echo "bench: $(nproc) cores on this machine"
if [ "${1:-}" != peers ]; then
  wine "$build/bin/capture_bench.exe" "$@"
fi
if [ $# -eq 0 ] || [ "$1" = peers ]; then
  bench_peers "$build"
fi
