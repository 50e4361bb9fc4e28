#!/usr/bin/env bash
# Builds the program and starts it under Wine with the demo analyzer NVX.EXE beside it.
# With DISPLAY set, the window opens there for you. Without one (env -u DISPLAY scripts/run.sh
# on a desktop), it runs a demonstration on a virtual display: drops the sample files onto
# the window (a real drag-and-drop), presses Run, waits for the finished Log text, saves a
# screenshot, prints the Log text, and leaves with Exit. Either way it stops what it started.
# Its Wine prefixes (build/wineprefix-desktop, build/wineprefix-demo) are its own: the tests'
# one and their wineserver are left alone.
#   NVX_SCREENSHOT=path.png  where the demonstration's screenshot goes (build/screenshot.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# A relative NVX_BUILD_DIR is taken from where the command was given, here and in the
# scripts this one calls, whatever folder they work in.
if [ -n "${NVX_BUILD_DIR:-}" ]; then
  NVX_BUILD_DIR=$(realpath -m -- "$NVX_BUILD_DIR")
  export NVX_BUILD_DIR
fi
build=${NVX_BUILD_DIR:-$root/build}
# shellcheck source=wine_env.sh
source "$root/scripts/wine_env.sh"
# shellcheck source=program_window.sh
source "$root/scripts/program_window.sh"
helpers_bin=$build/bin

"$root/scripts/setup.sh"
# A display that cannot be reached would give no window and no word why.
if [ -n "${DISPLAY:-}" ] && ! xdotool getdisplaygeometry >/dev/null 2>&1; then
  echo "run.sh: the X display DISPLAY=$DISPLAY cannot be reached: start its X server," \
    "set DISPLAY to one that runs, or unset it for the demonstration on a virtual display" \
    "(env -u DISPLAY scripts/run.sh)" >&2
  exit 1
fi

"$root/scripts/build.sh" >/dev/null

demo="$build/demo"
cp "$build/bin/NvxShell.exe" "$demo/"

if [ -n "${DISPLAY:-}" ]; then
  # On your desktop the window manager frames the window, so this prefix lets it.
  wine_env_prepare_prefix "$build" desktop Y
  trap wine_env_stop EXIT
  wine_env_start_server
  echo "Starting $demo/NvxShell.exe on $DISPLAY; drop files from $demo/samples onto it."
  status=0
  (cd "$demo" && exec wine NvxShell.exe) 9>&- || status=$?
  echo "NvxShell.exe ended with exit code $status."
  exit $status
fi

trap wine_env_stop EXIT
wine_env_start "$build" demo
step_begin "demo: drop the samples, press Run, wait for the Log text"
(cd "$demo" && exec wine NvxShell.exe) 9>&- &
program=$!

driver wait-window 30000 wait-enabled "$ID_RUN" 0 0 >/dev/null
samples=("$demo"/samples/*)
drop_on_window "${samples[@]}"
driver wait-enabled "$ID_RUN" 1 10000 click "$ID_RUN" \
  wait-text "$ID_OUTPUT" contains "[Number Of Files Processed By NVX = " 120000 >/dev/null
step_end

read -r left top right bottom < <(driver rect | tr -d '\r')
shot=${NVX_SCREENSHOT:-$build/screenshot.png}
/usr/bin/import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$shot"
echo "Screenshot: $shot"
echo
driver text "$ID_OUTPUT" | tr -d '\r'
echo

driver click "$ID_EXIT" wait-gone 10000 >/dev/null
status=0
wait "$program" || status=$?
echo "NvxShell.exe ended with exit code $status."
exit $status
