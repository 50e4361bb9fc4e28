#!/usr/bin/env bash
# Builds the program and starts it under Wine with the demo analyzer NVX.EXE beside it.
# With DISPLAY set, the window opens there for you. Without one, it runs a demonstration on a
# virtual display: drops the sample files onto the window (a real drag-and-drop), presses Run,
# waits for the finished Log text, saves a screenshot, prints the Log text, and leaves with
# Exit. Either way it stops what it started.
#   NVX_SCREENSHOT=path.png  where the demonstration's screenshot goes (build/screenshot.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NVX_BUILD_DIR:-$root/build}
caption="Nolvex Analyzer (GUI Shell) v1.0.9"

"$root/scripts/build.sh" >/dev/null

demo="$build/demo"
cp "$build/bin/NvxShell.exe" "$demo/"
driver="$build/bin/window_driver.exe"
source "$root/scripts/wine_bench.sh"

if [ -n "${DISPLAY:-}" ]; then
  # On your desktop the window manager frames the window, so this prefix lets it.
  bench_prepare_prefix "$build"
  desktop_prefix="$build/wineprefix-desktop"
  if [ ! -f "$desktop_prefix/.nvx-ready" ]; then
    rm -rf "$desktop_prefix"
    cp -a "$WINEPREFIX" "$desktop_prefix"
    WINEPREFIX="$desktop_prefix" wine reg add 'HKCU\Software\Wine\X11 Driver' \
      /v Managed /t REG_SZ /d Y /f >/dev/null 2>&1
    WINEPREFIX="$desktop_prefix" wineserver -w
  fi
  export WINEPREFIX="$desktop_prefix"
  trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
  echo "Starting $demo/NvxShell.exe on $DISPLAY; drop files from $demo/samples onto it."
  cd "$demo" && wine NvxShell.exe
  exit 0
fi

trap bench_stop EXIT
bench_start "$build"
(cd "$demo" && exec wine NvxShell.exe) &
program=$!

wine "$driver" "$caption" wait-window 30000 wait-enabled 102 0 0 >/dev/null
samples=("$demo"/samples/*)
/usr/bin/python3 "$root/tests/e2e/xdnd_drop.py" --window-title "$caption" "${samples[@]}"
wine "$driver" "$caption" wait-enabled 102 1 10000 click 102 \
  wait-text 100 contains "[Number Of Files Processed By NVX = " 120000 >/dev/null

read -r left top right bottom < <(wine "$driver" "$caption" rect | tr -d '\r')
shot=${NVX_SCREENSHOT:-$build/screenshot.png}
import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$shot"
echo "Screenshot: $shot"
echo
wine "$driver" "$caption" text 100 | tr -d '\r'
echo

wine "$driver" "$caption" click 103 wait-gone 10000 >/dev/null
status=0
wait "$program" || status=$?
echo "NvxShell.exe ended with exit code $status."
