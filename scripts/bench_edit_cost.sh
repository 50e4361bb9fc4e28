#!/usr/bin/env bash
# Builds edit_cost.exe and runs it under Wine as the other benchmarks run (the benchmarks'
# Wine prefix and a virtual display): what one SetWindowTextA costs the output box's EDIT
# control for each shape of text, one line a measurement. Prints figures; passes or fails
# nothing.
#   scripts/bench_edit_cost.sh [SCALE] [tables]   SCALE multiplies the text sizes (default 1;
#                                                 0.25 is quick, 2 shows the growth); tables
#                                                 measures only tables of tabs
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

usage() {
  echo "usage: scripts/bench_edit_cost.sh [SCALE] [tables]  (SCALE multiplies the text sizes;" \
    "default 1; tables: only the tables of tabs)" >&2
}
case ${1:-} in -h | --help | -\?) usage; exit 0 ;; esac
scale=${1:-1}
only=${2:-}
if (($# > 2)) || ! [[ $scale =~ ^([0-9]+\.?[0-9]*|\.[0-9]+)$ ]] || [[ $scale =~ ^[0.]+$ ]] ||
  [[ -n $only && $only != tables ]]; then
  echo "bench_edit_cost.sh: SCALE is a number above 0, then only 'tables' may follow, not '$*'" >&2
  usage
  exit 2
fi

"$root/scripts/build.sh" --target edit_cost >/dev/null

source "$root/scripts/wine_env.sh"
trap wine_env_stop EXIT
wine_env_start "$build" bench

echo "bench: $(nproc) cores on this machine"
step_begin "bench: edit_cost.exe $scale${only:+ $only}"
status=0
wine "$build/bin/edit_cost.exe" "$scale" ${only:+"$only"} || status=$?
step_end_with "exit status $status"
exit $status
