#!/usr/bin/env bash
# Exit and the close command sent (not posted) from another program to the idle window, as
# automation and accessibility tools send them: the window goes and the program ends with
# exit code 0 at once; Exit saved the option string, the close command did not.
#   shell_sent_exit_test.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
set -euo pipefail
# shellcheck source=shell_session.sh
source "$(dirname "$0")/shell_session.sh"

settings="$program_folder/NvxShell.ini"

# Sends with the driver, then waits for the end; prints how long the end took.
send_and_expect_end() {
  local how=$1 sent
  shift
  # Idle first: the loop must be asleep waiting for input when the message comes.
  sleep 1
  sent=$(date +%s%N)
  driver "$@" || fail "the driver could not send: $*"
  shell_expect_end "$how"
  echo "the program ended $((($(date +%s%N) - sent) / 1000000)) ms after $how"
}

echo "== Exit sent to the idle window saves the options and ends the program"
shell_start
driver set-text "$ID_OPTIONS" "-sent;-x" || fail "the driver could not set the options"
send_and_expect_end "WM_COMMAND IDC_EXIT sent" send-command "$ID_EXIT" 5000
expect_bytes "NvxShell.ini after a sent Exit" $'-sent;-x\r\n' "$settings"

echo "== the close command sent to the idle window ends the program and saves nothing"
shell_start
expect_control_text "$ID_OPTIONS" "-sent;-x" "the option string saved by the sent Exit"
driver set-text "$ID_OPTIONS" "-changed" || fail "the driver could not set the options"
send_and_expect_end "WM_SYSCOMMAND SC_CLOSE sent" send-close 5000
expect_bytes "NvxShell.ini after a sent close command" $'-sent;-x\r\n' "$settings"

echo "all sent Exit and close checks passed"
