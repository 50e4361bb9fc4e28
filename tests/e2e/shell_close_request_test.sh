#!/usr/bin/env bash
# What other programs send to close this one: taskkill without /F and a posted WM_CLOSE, on
# the idle window and during a batch whose analyzer never ends, and the end of the session
# (WM_QUERYENDSESSION and WM_ENDSESSION, as the Restart Manager, a logoff and a shutdown send
# them) during such a batch. Each time the program ends with exit code 0 within seconds, no
# analyzer is left (after a session's end, none is left already when WM_ENDSESSION returns),
# and the settings file keeps what it held: only Exit saves.
#   shell_close_request_test.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
set -euo pipefail
# shellcheck source=shell_session.sh
source "$(dirname "$0")/shell_session.sh"

settings="$program_folder/NvxShell.ini"
printf -- '-kept\r\n' >"$settings"
session_hanging_analyzer

# Starts the program, edits the options, and with "batch" runs the batch; then the analyzer's
# Windows process id is in $analyzer.
start_and_edit() {
  shell_start
  expect_control_text "$ID_OPTIONS" "-kept" "the option string loaded from NvxShell.ini"
  driver set-text "$ID_OPTIONS" "-edited" || fail "the driver could not set the options"
  analyzer=
  if [ "$1" = batch ]; then
    rm -f "$pid_file"
    drop "$hang"
    expect_enabled "$ID_RUN" 1 "Run after the drop"
    click_control "$ID_RUN"
    analyzer=$(session_wait_pid "$pid_file") || fail "the analyzer wrote no pid file within 15 s"
    windows_process_runs "$analyzer" || fail "the analyzer (process $analyzer) does not run"
  fi
}

# After the program's end: no analyzer of this test runs, the settings file is as it was.
expect_nothing_left() {
  local how=$1
  if [ -n "$analyzer" ]; then
    wait_windows_process_end "$analyzer" 5000 ||
      fail "the analyzer (process $analyzer) still runs 5 s after $how ended the program"
  fi
  [ -z "$(session_processes)" ] || fail "processes still run after $how: $(session_processes)"
  expect_bytes "NvxShell.ini after $how" $'-kept\r\n' "$settings"
}

for state in idle batch; do
  echo "== taskkill without /F, $state"
  start_and_edit "$state"
  windows_pid=$(driver pid) || fail "the driver could not tell the program's process id"
  wine taskkill /PID "$windows_pid" || fail "taskkill /PID $windows_pid failed"
  shell_expect_end "taskkill without /F ($state)"
  expect_nothing_left "taskkill without /F ($state)"

  echo "== a posted WM_CLOSE, $state"
  start_and_edit "$state"
  driver close || fail "the driver could not post WM_CLOSE"
  shell_expect_end "a posted WM_CLOSE ($state)"
  expect_nothing_left "a posted WM_CLOSE ($state)"
done

for kind in close-app logoff shutdown; do
  echo "== the session's end ($kind) during a batch"
  start_and_edit batch
  answer=$(driver end-session "$kind" 10000) || fail "the driver could not end the session ($kind)"
  [ "$answer" = TRUE ] || fail "WM_QUERYENDSESSION ($kind) was answered $answer, expected TRUE"
  # WM_ENDSESSION has returned: the system may end the process now, so the analyzer is gone.
  ! windows_process_runs "$analyzer" ||
    fail "the analyzer (process $analyzer) still runs when WM_ENDSESSION ($kind) has returned"
  shell_expect_end "WM_ENDSESSION ($kind)"
  expect_nothing_left "WM_ENDSESSION ($kind)"
done

echo "all close request checks passed"
