#!/usr/bin/env bash
# The Log (the output box) from the keyboard alone: Tab reaches it and leaves it; Esc and
# Enter in it do nothing, idle and during a batch (the program lives, the batch goes on, its
# analyzer still runs); in a Log shown in pages PgDn, Ctrl+End, Shift+Up, Ctrl+C and Shift+F10
# (the box's context menu, which Esc then closes) work without a mouse. Real keys (xdotool),
# read from outside.
#   shell_log_keys_test.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
set -euo pipefail
# shellcheck source=shell_session.sh
source "$(dirname "$0")/shell_session.sh"

session_hanging_analyzer
# Some 110 KB: more than the box holds whole, so it shows the text in pages.
large="$files_folder/large.scn"
write_scenario "$large" 'repeat 3000 0123456789abcdefghijklmnopqrstuvwxyz\r\n'

expect_focus() {
  local id=$1 what=$2
  driver wait-focus "$id" 5000 2>/dev/null ||
    fail "$what: the focus is '$(driver focus 2>&1)', expected '$id enabled'"
}

# Waits up to 5 s for the output box's selection to be "START END".
expect_log_selection() {
  local wanted=$1 what=$2 seen=
  for _ in $(seq 1 50); do
    seen=$(driver selection "$ID_OUTPUT") || fail "$what: the window did not tell its selection"
    [ "$seen" = "$wanted" ] && return 0
    sleep 0.1
  done
  fail "$what: the Log's selection is '$seen', expected '$wanted'"
}

# Esc, Enter, Esc with the focus in the Log, then Tab: once the Tab has moved the focus on,
# the keys before it have been handled, and so has any WM_CLOSE they posted (a posted message
# comes before the input that follows it).
press_esc_and_enter_in_the_log() {
  local what=$1
  expect_focus "$ID_OUTPUT" "$what, before Esc"
  xdotool key Escape Return Escape Tab
  expect_focus "$ID_OPTIONS" "$what, Tab after Esc and Enter in the Log"
  kill -0 "$shell_pid" 2>/dev/null || fail "$what: Esc or Enter in the Log ended the program"
}

shell_start

echo "== idle: Shift+Tab from the options box reaches the Log; Esc and Enter there do nothing"
expect_focus "$ID_OPTIONS" "at start"
xdotool key shift+Tab
press_esc_and_enter_in_the_log "idle"

echo "== during a batch: Esc and Enter in the Log neither end the program nor the batch"
drop "$hang"
expect_enabled "$ID_RUN" 1 "Run after the drop"
xdotool key Tab Tab
expect_focus "$ID_RUN" "two Tabs from the options box"
xdotool key space
analyzer=$(session_wait_pid "$pid_file") || fail "Space on Run started no analyzer within 15 s"
expect_focus "$ID_OPTIONS" "after Run started the batch"
xdotool key shift+Tab
press_esc_and_enter_in_the_log "during the batch"
expect_enabled "$ID_RUN" 0 "Run after Esc and Enter in the Log during the batch"
windows_process_runs "$analyzer" ||
  fail "the batch's analyzer (process $analyzer) ended after Esc and Enter in the Log"
shell_exit_by_button
wait_windows_process_end "$analyzer" 5000 ||
  fail "the analyzer (process $analyzer) still runs 5 s after Exit"

echo "== a paged Log from the keyboard: PgDn, Ctrl+End, Shift+Up, Ctrl+C, Shift+F10"
shell_start
drop "$large"
expect_enabled "$ID_RUN" 1 "Run after the drop"
xdotool key Tab Tab space
driver wait-text "$ID_OUTPUT" contains "[Number Of Files Processed By NVX = 1]" 30000 >/dev/null ||
  fail "the batch on the large file did not end within 30 s"
read_control_text "$ID_OUTPUT"
log="$(control_file "$ID_OUTPUT")"
size=$(stat -c %s "$log")
[ "$size" -gt 65536 ] || fail "the large Log text has only $size bytes"
expect_focus "$ID_OPTIONS" "after the batch"
xdotool key shift+Tab
expect_focus "$ID_OUTPUT" "Shift+Tab from the options box"
# Tab into the Log selects nothing: the caret stays where the Log text put it, at its start.
expect_log_selection "0 0" "the Log just tabbed into"
xdotool key Next
for _ in $(seq 1 50); do
  read -r start end <<<"$(driver selection "$ID_OUTPUT")"
  [ "$start" -gt 0 ] && break
  sleep 0.1
done
if [ "$start" -eq 0 ] || [ "$start" != "$end" ]; then fail "PgDn left the caret at '$start $end'"; fi
echo "PgDn moved the caret to $start"
xdotool key ctrl+End
expect_log_selection "$size $size" "Ctrl+End"
xdotool key shift+Up shift+Up
for _ in $(seq 1 50); do
  read -r start end <<<"$(driver selection "$ID_OUTPUT")"
  [ "$start" -lt "$size" ] && break
  sleep 0.1
done
if [ "$start" -ge "$size" ] || [ "$end" != "$size" ]; then fail "Shift+Up selected '$start $end'"; fi
clip="$session_work/clipboard.txt"
driver set-clipboard "before the copy" || fail "the driver could not set the clipboard"
xdotool key ctrl+c
tail -c $((size - start)) "$log" >"$session_work/selected.bin"
for _ in $(seq 1 50); do
  driver clipboard-to-file "$(windows_path "$clip")" 2>/dev/null &&
    cmp -s "$clip" "$session_work/selected.bin" && break
  sleep 0.1
done
selected=$(cat "$session_work/selected.bin" && printf .)
expect_bytes "the clipboard after Shift+Up, Ctrl+C in the Log" "${selected%.}" "$clip"
xdotool key shift+F10
driver wait-menu 1 5000 || fail "Shift+F10 in the Log showed no context menu"
xdotool key Escape
driver wait-menu 0 5000 || fail "Esc did not close the Log's context menu"
expect_focus "$ID_OUTPUT" "after the context menu closed"
expect_log_selection "$start $size" "after the context menu closed"
# The menu's own keys (English menu texts): Select All, then Copy, take the whole Log.
xdotool key shift+F10
driver wait-menu 1 5000 || fail "the second Shift+F10 in the Log showed no context menu"
xdotool key a
driver wait-menu 0 5000 || fail "Select All did not close the Log's context menu"
expect_log_selection "0 $size" "the context menu's Select All"
driver set-clipboard "before the copy" || fail "the driver could not set the clipboard"
xdotool key shift+F10
driver wait-menu 1 5000 || fail "the third Shift+F10 in the Log showed no context menu"
xdotool key c
for _ in $(seq 1 50); do
  driver clipboard-to-file "$(windows_path "$clip")" 2>/dev/null && cmp -s "$clip" "$log" && break
  sleep 0.1
done
log_text=$(cat "$log" && printf .)
expect_bytes "the clipboard after the context menu's Select All and Copy" "${log_text%.}" "$clip"
xdotool key Tab
expect_focus "$ID_OPTIONS" "Tab out of the paged Log"

shell_exit_by_button
echo "all Log keyboard checks passed"
