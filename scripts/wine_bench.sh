# Sourced by the scripts that run the Windows programs: a private Wine prefix inside the
# build folder, a persistent wineserver for it (each wine start then takes milliseconds),
# and a virtual X display on a free display number. bench_start / bench_stop.

bench_prepare_prefix() {
  local build=$1
  export WINEPREFIX="$build/wineprefix"
  export WINEDEBUG=-all
  export WINEARCH=win64
  # No Mono or Gecko: nothing here needs them, and their installers would want the network.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  if [ -f "$WINEPREFIX/.nvx-ready" ]; then
    return
  fi
  rm -rf "$WINEPREFIX"
  echo "wine: making a prefix in $WINEPREFIX"
  DISPLAY= wineboot -i >/dev/null 2>&1
  DISPLAY= wineserver -w
  # Without Wine's own fonts the caption buttons and Tahoma are missing.
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  local regfile="$build/nvx-bench.reg"
  cat >"$regfile" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
"Decorated"="Y"
REG
  DISPLAY= wine regedit /S "$regfile" >/dev/null 2>&1
  DISPLAY= wineserver -w
  touch "$WINEPREFIX/.nvx-ready"
}

bench_start_display() {
  local build=$1
  local displayfile="$build/xvfb.display"
  rm -f "$displayfile"
  # -displayfd lets Xvfb take the first free display number itself.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
  BENCH_XVFB_PID=$!
  local tries=0
  while [ ! -s "$displayfile" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$BENCH_XVFB_PID" 2>/dev/null; then
      echo "bench: Xvfb did not start" >&2
      return 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$(head -n1 "$displayfile")"
}

bench_start() {
  local build=$1
  bench_prepare_prefix "$build"
  bench_start_display "$build"
  wineserver -p -f >/dev/null 2>&1 &
  BENCH_WINESERVER_PID=$!
  # The first program starts Wine's own background processes; started here with their
  # output to /dev/null, they cannot hold a test's output pipe open after it ends.
  wine cmd.exe /c exit >/dev/null 2>&1 </dev/null || true
}

bench_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k >/dev/null 2>&1 || true
  fi
  if [ -n "${BENCH_WINESERVER_PID:-}" ]; then
    wait "$BENCH_WINESERVER_PID" 2>/dev/null || true
    BENCH_WINESERVER_PID=
  fi
  if [ -n "${BENCH_XVFB_PID:-}" ]; then
    kill "$BENCH_XVFB_PID" 2>/dev/null || true
    wait "$BENCH_XVFB_PID" 2>/dev/null || true
    BENCH_XVFB_PID=
  fi
}
