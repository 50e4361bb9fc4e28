#!/usr/bin/env bash
# The keyboard alone never goes dead: at start, and after a batch started with Tab and Space,
# the focus is on an enabled control (the options box, whose selection stays as it was),
# typed keys reach the options box, and Tab and Shift+Tab cycle through the enabled controls
# in their order, the Log (the output box, created first) among them. Read from outside with
# GetGUIThreadInfo on the window's thread.
#   shell_keyboard_focus_test.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
set -euo pipefail
# shellcheck source=shell_session.sh
source "$(dirname "$0")/shell_session.sh"

session_hanging_analyzer

expect_focus() {
  local id=$1 what=$2
  driver wait-focus "$id" 5000 2>/dev/null ||
    fail "$what: the focus is '$(driver focus)', expected '$id enabled'"
}

# Each Tab (or the key given with KEY=) moves the focus to the next of the given controls, the
# last one back where it began.
expect_tab_cycle() {
  local what=$1 id key=${KEY:-Tab}
  shift
  for id in "$@"; do
    xdotool key "$key"
    expect_focus "$id" "$what, $key towards control $id"
  done
}

shell_start

echo "== at start the options box has the focus, and typed keys reach it"
expect_focus "$ID_OPTIONS" "at start"
xdotool key End
xdotool type --delay 30 -- ";-typed"
expect_control_text "$ID_OPTIONS" "-d;-cv;-typed" "the option string typed at start, without a click"

echo "== Tab cycles through the enabled controls: ?, Exit, the Log, the options box (Run is disabled)"
expect_tab_cycle "before a drop" "$ID_HELP" "$ID_EXIT" "$ID_OUTPUT" "$ID_OPTIONS"
KEY=shift+Tab expect_tab_cycle "before a drop" "$ID_OUTPUT" "$ID_EXIT" "$ID_HELP" "$ID_OPTIONS"

echo "== after a drop Tab reaches Run as well"
drop "$hang"
expect_enabled "$ID_RUN" 1 "Run after the drop"
expect_focus "$ID_OPTIONS" "after the drop"
expect_tab_cycle "after the drop" "$ID_HELP" "$ID_RUN" "$ID_EXIT" "$ID_OUTPUT" "$ID_OPTIONS"

echo "== Tab to Run and Space start the batch; the focus goes back to the options box"
# A caret at the end, where Tab into the box would have selected the whole string.
xdotool key End
options_selection=$(driver selection "$ID_OPTIONS")
[ "$options_selection" = "13 13" ] || fail "End left the options box's selection at '$options_selection'"
xdotool key Tab
expect_focus "$ID_HELP" "one Tab from the options box"
xdotool key Tab
expect_focus "$ID_RUN" "two Tabs from the options box"
xdotool key space
analyzer=$(session_wait_pid "$pid_file") || fail "Space on Run started no analyzer within 15 s"
expect_enabled "$ID_RUN" 0 "Run during the batch"
expect_focus "$ID_OPTIONS" "after Space on Run started the batch"
[ "$(driver selection "$ID_OPTIONS")" = "$options_selection" ] ||
  fail "the focus move changed the options box's selection from '$options_selection' to '$(driver selection "$ID_OPTIONS")'"
xdotool type --delay 30 -- ";-more"
expect_control_text "$ID_OPTIONS" "-d;-cv;-typed;-more" "the option string typed during the batch"
expect_tab_cycle "during the batch" "$ID_HELP" "$ID_EXIT" "$ID_OUTPUT" "$ID_OPTIONS"

echo "== Exit ends the batch's analyzer and the program"
shell_exit_by_button
wait_windows_process_end "$analyzer" 5000 ||
  fail "the analyzer (process $analyzer) still runs 5 s after the program ended"

echo "all keyboard focus checks passed"
