#!/usr/bin/env bash
# Another program reads the output box's rows as accessibility and automation tools do, after
# a batch whose Log text (about 300 KB of short lines, long lines, tab tables and lines the
# box wraps) the box shows in pages: the window widened to the screen's edge, a click into a
# row longer than the probe's buffer, then Shift+PgDn again and again as the keyboard types
# it, and after each press the probe's EM_LINEFROMCHAR (-1), EM_GETLINE of that row into a
# 200-byte buffer and EM_GETFIRSTVISIBLELINE. The program keeps running, no copy exceeds the
# buffer and each is a piece of the Log text, the row where the selection starts stays the
# clicked one and the first visible row goes down, counted in the whole text.
# (Wine 8 hands the box a wrong buffer size for EM_GETLINE from another process, and its own
# conversion of the copy can then write past the caller's buffer: with rows longer than the
# buffer the program used to end at the first press, "wine client error: partial write".)
#   shell_caret_row_probe_test.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
# To run it 20 times: scripts/test.sh CaretRowProbe --repeat until-fail:20
set -euo pipefail
if [ "${NVX_E2E_32_BIT:-0}" = 1 ]; then
  echo "skipped: a 32-bit program under Wine 8 is still ended by the probe's EM_GETLINE, in" \
    "Wine's own reply to it (wine client error: partial write); the 64-bit build is tested"
  exit 77
fi
# shellcheck source=shell_session.sh
source "$(dirname "$0")/shell_session.sh"

readonly PRESSES=30 BUFFER=200
mixed="$files_folder/mixed.scn"
group=('lines 40 600' 'lines 40 50' 'repeat 4000 A7 ' 'out \r\n'
  'repeat 1000 name\t12\t3456\t789\tend\r\n' 'repeat 150 x\t' 'out \r\n' 'lines 200 250'
  'lines 760 50')
# Once for each of the two default options: some 350 KB of Log text.
write_scenario "$mixed" "${group[@]}" 'lines 500 50'

shell_start
# Wide rows: the right edge of the frame dragged to the screen's edge.
drag_frame_edge right 30 25
read_rect rect
echo "the window is now $((rect_right - rect_left)) px wide"
drop "$mixed"
expect_enabled "$ID_RUN" 1 "Run after the drop"
click_control "$ID_RUN"
driver wait-text "$ID_OUTPUT" contains "[Number Of Files Processed By NVX = 1]" 60000 >/dev/null ||
  fail "the batch's Log text did not appear"
read_control_text "$ID_OUTPUT"
log=$(control_file "$ID_OUTPUT")
size=$(stat -c %s "$log")
echo "the Log text has $size bytes"
[ "$size" -gt 250000 ] || fail "the Log text has only $size bytes"

# The fifth row, the first of the analyzer's output: after the header, an empty row, the
# separator and another empty row.
read_rect control-rect "$ID_OUTPUT"
xdotool mousemove $((rect_left + 8)) $((rect_top + 62)) click 1
sleep 0.2

previous=-1
clicked_row=
for press in $(seq 1 "$PRESSES"); do
  xdotool key shift+Next
  answer="$session_work/answer.txt"
  if ! driver caret-row "$ID_OUTPUT" >"$answer"; then
    kill -0 "$shell_pid" 2>/dev/null || fail "NvxShell.exe ended at Shift+PgDn $press"
    fail "the probe failed at Shift+PgDn $press"
  fi
  read -r row copied first length <"$answer"
  echo "Shift+PgDn $press: selection from row $row ($length bytes), $copied bytes copied, first visible row $first"
  [ "$copied" -le "$BUFFER" ] || fail "$copied bytes copied into a buffer of $BUFFER"
  [ "$copied" -gt 0 ] || fail "the probe copied nothing of row $row at Shift+PgDn $press"
  tail -n +2 "$answer" | head -c "$copied" >"$session_work/row.bin"
  python3 -c 'import sys; sys.exit(open(sys.argv[2], "rb").read() not in open(sys.argv[1], "rb").read())' \
    "$log" "$session_work/row.bin" ||
    fail "row $row as copied is not in the Log text: $(cat -A "$session_work/row.bin")"
  [ "$first" -gt "$previous" ] ||
    fail "the first visible row went from $previous to $first at Shift+PgDn $press"
  previous=$first
  # The selection starts where the click put the caret: its row stays, the pages move on.
  if [ -z "$clicked_row" ]; then
    clicked_row=$row
    [ "$length" -gt "$BUFFER" ] ||
      fail "the click landed on row $row of $length bytes, not on a row longer than the buffer"
  fi
  [ "$row" -eq "$clicked_row" ] ||
    fail "the row where the selection starts went from $clicked_row to $row at Shift+PgDn $press"
done
kill -0 "$shell_pid" 2>/dev/null || fail "NvxShell.exe ended after the probes"

shell_exit_by_button
echo "all caret row probe checks passed"
