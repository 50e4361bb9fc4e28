#!/usr/bin/env bash
# Builds everything for Windows and runs the tests under Wine: setup, configure, build,
# start the tests' Wine prefix, its wineserver and a virtual display, run CTest, stop what it
# started.
#   scripts/test.sh [NAME...] [ctest options]
# Leading bare words select the tests whose names contain any of them (ctest -R); the rest
# goes to ctest as it is (e.g. -R WindowEvents, -L e2e, -E Bench).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# A relative NVX_BUILD_DIR is taken from where the command was given, here and in the
# scripts this one calls, whatever folder they work in.
if [ -n "${NVX_BUILD_DIR:-}" ]; then
  NVX_BUILD_DIR=$(realpath -m -- "$NVX_BUILD_DIR")
  export NVX_BUILD_DIR
fi
build=${NVX_BUILD_DIR:-$root/build}
# A shell started with an empty environment (env -i) has a PATH but does not pass it on;
# CMake and CTest then cannot find their own files.
export PATH

usage() {
  echo "usage: scripts/test.sh [NAME...] [ctest options, e.g. -R REGEX, -L e2e]" >&2
  echo "  NAME: run only the tests whose names contain it (several: any of them)" >&2
}
names=()
while (($#)) && [[ $1 != -* ]]; do
  names+=("$1")
  shift
done
for arg in "$@"; do
  case $arg in -h | --help | -\?) usage; exit 0 ;; esac
done
filter=()
if ((${#names[@]})); then
  # A name that matches nothing is a mistake, not a pass.
  filter=(-R "$(IFS='|'; echo "${names[*]}")" --no-tests=error)
fi

"$root/scripts/build.sh"

source "$root/scripts/wine_env.sh"
trap wine_env_stop EXIT
wine_env_start "$build"

jobs=$(nproc)
if [ "$jobs" -gt 8 ]; then jobs=8; fi
step_begin "tests: ctest -j$jobs${filter[*]:+ ${filter[*]}}${*:+ $*} in $build"
status=0
ctest --test-dir "$build" --output-on-failure -j"$jobs" "${filter[@]}" "$@" 9>&- || status=$?
step_end_with "ctest exit status $status"
if [ "$status" -ne 0 ] && ((${#names[@]})) &&
  ctest --test-dir "$build" -N "${filter[@]:0:2}" "$@" 9>&- | grep -q '^Total Tests: 0$'; then
  echo "test.sh: no test name contains ${names[*]}" >&2
  usage
fi
exit $status
