#!/usr/bin/env bash
# Builds everything for Windows and runs the capture benchmark under Wine: setup, configure,
# build, start the Wine prefix, wineserver and a virtual display, run the benchmark, stop
# what it started. Prints figures; passes or fails nothing. Each part runs as a step of its
# own, with a line as it begins and as it ends.
#   scripts/bench.sh [PART...]    PART: per-run, throughput, hints, batch, lines, sources,
#                                 peers (all of them, in that order, by default); "peers" is
#                                 the program in its window against a cmd loop and a script
#                                 runner (scripts/bench_peers.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# A relative NVX_BUILD_DIR is taken from where the command was given, here and in the
# scripts this one calls, whatever folder they work in.
if [ -n "${NVX_BUILD_DIR:-}" ]; then
  NVX_BUILD_DIR=$(realpath -m -- "$NVX_BUILD_DIR")
  export NVX_BUILD_DIR
fi
build=${NVX_BUILD_DIR:-$root/build}
# shellcheck source=steps.sh
source "$root/scripts/steps.sh"

parts=(per-run throughput hints batch lines sources peers)
usage() {
  echo "usage: scripts/bench.sh [PART...]  (PART: ${parts[*]}; all of them by default)" >&2
}
for arg in "$@"; do
  case $arg in -h | --help | -\?) usage; exit 0 ;; esac
  # A part that does not exist is a mistake, not an empty run.
  if [[ " ${parts[*]} " != *" $arg "* ]]; then
    echo "bench.sh: no part '$arg'" >&2
    usage
    exit 2
  fi
done
(($#)) && parts=("$@")

"$root/scripts/build.sh" --target capture_bench peers_bench NvxShell NvxShell_unpaced NvxShell_no_progress NvxShell_bare_runs window_driver

source "$root/scripts/wine_env.sh"
source "$root/scripts/bench_peers.sh"
trap wine_env_stop EXIT
wine_env_start "$build" bench

echo "bench: $(nproc) cores on this machine"
status=0
for part in "${parts[@]}"; do
  step_begin "bench: $part"
  part_status=0
  if [ "$part" = peers ]; then
    bench_peers "$build" || part_status=$?
  else
    wine "$build/bin/capture_bench.exe" "$part" || part_status=$?
  fi
  step_end_with "exit status $part_status"
  [ "$part_status" -eq 0 ] || status=$part_status
done
exit $status
