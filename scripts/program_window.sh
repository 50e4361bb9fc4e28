# shellcheck shell=bash
# Sourced by everything that drives NvxShell.exe's window from outside (the end-to-end
# tests, scripts/run.sh, the benchmarks) and by scripts/package.sh: the program's version and
# caption, its control ids, the window driver, how Wine names a Unix path, the drag-and-drop.
#   helpers_bin=FOLDER        where window_driver.exe and wait_process_end.exe lie (set it
#                             before the first driver or Windows process call)
#   helpers_drop_tool=FILE    the drag source (tests/e2e/xdnd_drop.py unless set)

helpers_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The version is project(NvxShell VERSION x.y.z) in the top CMakeLists.txt, as for the program.
NVX_VERSION=$(sed -n 's/^project(NvxShell VERSION \([0-9][0-9.]*\).*/\1/p' "$helpers_root/CMakeLists.txt")
[ -n "$NVX_VERSION" ] || {
  echo "program_window.sh: no project(NvxShell VERSION ...) in $helpers_root/CMakeLists.txt" >&2
  return 1
}
CAPTION="Nolvex Analyzer (GUI Shell) v$NVX_VERSION"
# The controls' ids, from the header the program takes them from.
helpers_control_id() {
  local id
  id=$(sed -n "s/^constexpr int $1 = \([0-9][0-9]*\);/\1/p" "$helpers_root/runs/control_ids.h")
  [ -n "$id" ] || {
    echo "program_window.sh: no $1 in $helpers_root/runs/control_ids.h" >&2
    return 1
  }
  printf '%s' "$id"
}
ID_OUTPUT=$(helpers_control_id IDC_OUTPUT) && ID_OPTIONS=$(helpers_control_id IDC_OPTIONS) &&
  ID_RUN=$(helpers_control_id IDC_RUN) && ID_EXIT=$(helpers_control_id IDC_EXIT) &&
  ID_HELP=$(helpers_control_id IDC_HELP) || return 1
# shellcheck disable=SC2034  # the control ids are for the scripts that source this file
readonly NVX_VERSION CAPTION ID_OUTPUT ID_OPTIONS ID_RUN ID_EXIT ID_HELP

# The window driver on the window with the given caption, or on NvxShell.exe's (driver).
# The driver explains every failure on stderr: one that ends silently never ran, which Wine
# does now and then (it fails to start a program), and is tried once more, so that only the
# driver's own answer counts. Its stderr follows once it has ended.
driver_for() {
  local caption=$1 code attempt errors
  shift
  errors=$(mktemp "${TMPDIR:-/tmp}/nvx-driver.XXXXXX")
  for attempt in 1 2; do
    code=0
    wine "${helpers_bin:?is not set: the folder of window_driver.exe}/window_driver.exe" \
      "$caption" "$@" 2>"$errors" || code=$?
    if [ "$code" -eq 0 ] || [ -s "$errors" ] || [ "$attempt" -eq 2 ]; then
      break
    fi
    echo "window_driver.exe $1 gave no answer (exit code $code), attempt $attempt of 2" >&2
  done
  cat "$errors" >&2
  rm -f "$errors"
  return "$code"
}
driver() { driver_for "$CAPTION" "$@"; }

# A real XDND drag-and-drop of files (xdnd_drop.py's arguments). Debian's python3 has
# python3-xlib; one earlier on PATH (pyenv, a virtualenv) may not.
xdnd_drop() { /usr/bin/python3 "${helpers_drop_tool:-$helpers_root/tests/e2e/xdnd_drop.py}" "$@"; }
drop_on_window() { xdnd_drop --window-title "$CAPTION" "$@"; }

# Inside the prefix under C:, everything else under Z:.
windows_path() {
  local path=$1
  case $path in
    "$WINEPREFIX/drive_c/"*) path="C:/${path#"$WINEPREFIX/drive_c/"}" ;;
    *) path="Z:$path" ;;
  esac
  printf '%s' "${path//\//\\}"
}

# The driver's TEXT takes backslash escapes: backslashes doubled, line ends and quotes
# escaped (they would have to survive Wine's command line).
driver_text() {
  local text=${1//\\/\\\\}
  text=${text//$'\r'/\\r}
  text=${text//$'\n'/\\n}
  printf '%s' "${text//\"/\\x22}"
}

# Whether the Windows process with that id still runs (exit 0) or has ended (exit 1).
windows_process_runs() {
  local status=0
  wine "${helpers_bin:?is not set: the folder of wait_process_end.exe}/wait_process_end.exe" \
    "$1" 0 2>/dev/null || status=$?
  [ "$status" -eq 1 ]
}

# Whether the Windows process with that id ends within MS milliseconds (exit 0) or still runs
# then (exit 1). Under load Wine now and then fails to start a program at all: a start of
# wait_process_end.exe that gives no answer (another exit code, or "still runs" sooner than it
# can have waited) is tried once more, so that only the helper's answer counts.
wait_windows_process_end() {
  local pid=$1 ms=$2 status start elapsed attempt
  for attempt in 1 2; do
    status=0
    start=$(date +%s%3N)
    wine "${helpers_bin:?is not set: the folder of wait_process_end.exe}/wait_process_end.exe" \
      "$pid" "$ms" || status=$?
    elapsed=$(($(date +%s%3N) - start))
    if [ "$status" -eq 0 ] || { [ "$status" -eq 1 ] && [ "$elapsed" -ge "$ms" ]; }; then
      return "$status"
    fi
    echo "wait_process_end.exe $pid $ms gave no answer (exit code $status after $elapsed ms)," \
      "attempt $attempt of 2" >&2
  done
  return 1
}

# Ends the Windows process with that id, when it still runs.
end_windows_process() {
  if windows_process_runs "$1"; then
    wine taskkill /F /PID "$1" >/dev/null 2>&1 || true
  fi
}
