# shellcheck shell=bash
# Sourced by the scripts that run the Windows programs (the tests, run.sh, the benchmarks):
#  - a UTF-8 locale, since Wine maps file names through the Unix locale;
#  - a private Wine prefix inside the build folder, one for each command, so that a command
#    that ends never ends another one's wineserver; a lock on the prefix makes a second user
#    of the same prefix wait, and says so;
#  - a persistent wineserver for it (each wine start then takes milliseconds);
#  - a virtual X display on a free display number.
#   wine_env_start BUILD [NAME [MANAGED]]   prefix BUILD/wineprefix[-NAME]; MANAGED Y lets a
#                                           window manager frame the windows (default N)
#   wine_env_stop                           ends what wine_env_start started, by its pids
# wine_env_prepare_prefix takes the same arguments and makes only the prefix (no display).

# Without a UTF-8 locale (none is set on a minimal install, a container or a CI runner) file
# names outside ASCII reach the Windows programs mangled. C.UTF-8 exists on every Debian.
if [ "$(locale charmap 2>/dev/null)" != "UTF-8" ]; then
  export LC_ALL=C.UTF-8
fi
# shellcheck source=steps.sh
source "$(dirname "${BASH_SOURCE[0]}")/steps.sh"

# The prefix's lock is held on descriptor 9 while the prefix is in use. The long-lived
# children started here get it closed (9>&-), so that one left behind cannot hold the lock.

wine_env_prepare_prefix() {
  local build=$1 name=${2:-} managed=${3:-N}
  export WINEPREFIX="$build/wineprefix${name:+-$name}"
  export WINEDEBUG=-all
  export WINEARCH=win64
  # No Mono or Gecko: nothing here needs them, and their installers would want the network.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$build"
  # A 64-bit build's programs run under Wine's 64-bit loader, also where 32-bit Wine is
  # installed (wine64.sh says why): `wine` names it for everything started from here.
  case ${NVX_TOOLCHAIN:-mingw-w64-x86_64.cmake} in
    *i686*) ;;
    *)
      mkdir -p "$build/wine64-bin"
      ln -sf "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine64.sh" "$build/wine64-bin/wine"
      case ":$PATH:" in
        *":$build/wine64-bin:"*) ;;
        *) export PATH="$build/wine64-bin:$PATH" ;;
      esac
      ;;
  esac
  exec 9>"$WINEPREFIX.lock"
  if ! flock -n 9; then
    echo "wine: $WINEPREFIX is in use by another command in this build folder; waiting for it" >&2
    flock 9
    echo "wine: $WINEPREFIX is free now" >&2
  fi
  if [ -f "$WINEPREFIX/.nvx-ready" ]; then
    return
  fi
  step_begin "wine: making a prefix in $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  DISPLAY='' wine wineboot.exe -i >/dev/null 2>&1 9>&-
  DISPLAY='' wineserver -w 9>&-
  # Without Wine's own fonts the caption buttons and Tahoma are missing.
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  local regfile="$WINEPREFIX.reg"
  cat >"$regfile" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]
"Managed"="$managed"
"Decorated"="Y"
REG
  DISPLAY='' wine regedit /S "$regfile" >/dev/null 2>&1 9>&-
  DISPLAY='' wineserver -w 9>&-
  rm -f "$regfile"
  touch "$WINEPREFIX/.nvx-ready"
  step_end
}

wine_env_start_display() {
  local displayfile
  displayfile=$(mktemp "${TMPDIR:-/tmp}/nvx-xvfb-display.XXXXXX")
  # -displayfd lets Xvfb take the first free display number itself.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 9>&- &
  WINE_ENV_XVFB_PID=$!
  local tries=0
  while [ ! -s "$displayfile" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$WINE_ENV_XVFB_PID" 2>/dev/null; then
      echo "wine: Xvfb did not start" >&2
      rm -f "$displayfile"
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(head -n1 "$displayfile")"
  export DISPLAY
  rm -f "$displayfile"
}

# The persistent wineserver of the prefix, and Wine's own background processes.
wine_env_start_server() {
  wineserver -p -f >/dev/null 2>&1 9>&- &
  WINE_ENV_WINESERVER_PID=$!
  # The first program starts Wine's own background processes; started here with their
  # output to /dev/null, they cannot hold a test's output pipe open after it ends.
  wine cmd.exe /c exit >/dev/null 2>&1 </dev/null 9>&- || true
}

wine_env_start() {
  wine_env_prepare_prefix "$@"
  wine_env_start_display
  wine_env_start_server
}

wine_env_stop() {
  if [ -n "${WINE_ENV_WINESERVER_PID:-}" ]; then
    # Ends the server of this prefix only (WINEPREFIX names it), with every process in it.
    wineserver -k >/dev/null 2>&1 || true
    wait "$WINE_ENV_WINESERVER_PID" 2>/dev/null || true
    WINE_ENV_WINESERVER_PID=
  fi
  if [ -n "${WINE_ENV_XVFB_PID:-}" ]; then
    kill "$WINE_ENV_XVFB_PID" 2>/dev/null || true
    wait "$WINE_ENV_XVFB_PID" 2>/dev/null || true
    WINE_ENV_XVFB_PID=
  fi
  exec 9>&-
}
