#!/usr/bin/env bash
# The Log text copied with the keyboard: from the options box, the output box and a button,
# Ctrl+A then Ctrl+C, or Ctrl+Insert, puts the whole Log text on the clipboard, byte for byte
# and with the same formats as the output box's own Copy, for a small text, for one the box
# shows in pages and for one long line whose rows the box cuts; also when the options box had
# a selection before Ctrl+A (from a Tab into it, or a double click), which Ctrl+A takes away;
# an options box with a selection, and no Ctrl+A, copies that selection. The clipboard is read
# back by another program.
#   shell_copy_log_test.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
set -euo pipefail
# shellcheck source=shell_session.sh
source "$(dirname "$0")/shell_session.sh"

small="$files_folder/small.scn"
write_scenario "$small" 'out small output\r\nwith a second line\r\n'
# Some 110 KB: more than the box holds whole, so it shows the text in pages.
large="$files_folder/large.scn"
write_scenario "$large" 'repeat 3000 0123456789abcdefghijklmnopqrstuvwxyz\r\n'
# One line of some 300 KB, which the box shows in pages of rows it cuts itself.
long="$files_folder/long.scn"
write_scenario "$long" 'repeat 6000 0123456789abcdefghijklmnopqrstuvwxyz0123456789abcd'

marker="what the clipboard held before"
clip="$session_work/clipboard.txt"

# Puts the marker on the clipboard, presses the keys, and waits up to 5 s for another text
# there, which then is in $clip.
copy_with_keys() {
  local what=$1
  shift
  driver set-clipboard "$marker" || fail "the driver could not set the clipboard"
  xdotool key "$@"
  for _ in $(seq 1 50); do
    if driver clipboard-to-file "$(windows_path "$clip")" 2>/dev/null &&
      [ "$(cat "$clip")" != "$marker" ]; then
      return 0
    fi
    sleep 0.1
  done
  fail "$what: the clipboard still holds what it held before"
}

# Runs a batch on one file and leaves its Log text in $log and, with its line ends, in
# $log_text.
run_batch() {
  drop "$1"
  expect_enabled "$ID_RUN" 1 "Run after the drop of $1"
  click_control "$ID_RUN"
  driver wait-text "$ID_OUTPUT" contains "[Number Of Files Processed By NVX = 1]" 30000 >/dev/null ||
    fail "the batch on $1 did not end within 30 s"
  read_control_text "$ID_OUTPUT"
  log="$session_work/log.txt"
  cp "$(control_file "$ID_OUTPUT")" "$log"
  log_text=$(cat "$log" && printf .)
  log_text=${log_text%.}
}

shell_start

for case in small large long; do
  echo "== $case Log text: Ctrl+A, Ctrl+C in the options box copy all of it"
  run_batch "$files_folder/$case.scn"
  size=$(stat -c %s "$log")
  case $case in
    small) grep -q 'with a second line' "$log" || fail "the small Log text lacks the analyzer's output" ;;
    large) [ "$size" -gt 65536 ] || fail "the large Log text has only $size bytes" ;;
    long) [ "$size" -gt 300000 ] || fail "the long Log text has only $size bytes" ;;
  esac
  click_control "$ID_OPTIONS"
  [ "$(driver selection "$ID_OPTIONS" | awk '$1 == $2 { print "caret" }')" = caret ] ||
    fail "a click into the options box left a selection"
  copy_with_keys "Ctrl+A, Ctrl+C in the options box ($case)" ctrl+a ctrl+c
  expect_bytes "the clipboard after Ctrl+A, Ctrl+C in the options box ($case)" "$log_text" "$clip"
  from_options=$(driver clipboard-formats)
  copy_with_keys "Ctrl+A, Ctrl+Insert in the options box ($case)" ctrl+a ctrl+Insert
  expect_bytes "the clipboard after Ctrl+A, Ctrl+Insert in the options box ($case)" "$log_text" "$clip"

  echo "== $case Log text: the output box's own Copy gives the same bytes and formats"
  click_control "$ID_OUTPUT"
  copy_with_keys "Ctrl+A, Ctrl+C in the output box ($case)" ctrl+a ctrl+c
  expect_bytes "the clipboard after Ctrl+A, Ctrl+C in the output box ($case)" "$log_text" "$clip"
  [ "$(driver clipboard-formats)" = "$from_options" ] ||
    fail "the box's own Copy gives the formats '$(driver clipboard-formats)', Ctrl+C from the options box '$from_options'"
  # The EDIT control's own Ctrl+Insert would copy only the pages it holds, with the rows the
  # box cut.
  copy_with_keys "Ctrl+A, Ctrl+Insert in the output box ($case)" ctrl+a ctrl+Insert
  expect_bytes "the clipboard after Ctrl+A, Ctrl+Insert in the output box ($case)" "$log_text" "$clip"
  [ "$(driver clipboard-formats)" = "$from_options" ] ||
    fail "Ctrl+Insert in the output box gives the formats '$(driver clipboard-formats)', Ctrl+C from the options box '$from_options'"
done
echo "$size bytes copied whole; formats: $from_options"

echo "== from the ? button, which has no selection, Ctrl+C copies the output box's selection"
click_control "$ID_OPTIONS"
xdotool key Tab
driver wait-focus "$ID_HELP" 5000 || fail "Tab from the options box did not reach the ? button"
copy_with_keys "Ctrl+A, Ctrl+C on the ? button" ctrl+a ctrl+c
expect_bytes "the clipboard after Ctrl+A, Ctrl+C on the ? button" "$log_text" "$clip"
copy_with_keys "Ctrl+Insert on the ? button" ctrl+Insert
expect_bytes "the clipboard after Ctrl+Insert on the ? button" "$log_text" "$clip"

echo "== an options box with a selection copies that selection with Ctrl+C and Ctrl+Insert"
click_control "$ID_OPTIONS"
xdotool key End shift+Home
for keys in ctrl+c ctrl+Insert; do
  copy_with_keys "$keys with the option string selected" "$keys"
  expect_bytes "the clipboard after $keys with the option string selected" "-d;-cv" "$clip"
done

echo "== Tab into the options box selects its text; after Run, Ctrl+A, Ctrl+C copy the Log"
drop "$small"
expect_enabled "$ID_RUN" 1 "Run after the drop of $small"
click_control "$ID_OPTIONS"
xdotool key shift+Tab Tab
driver wait-focus "$ID_OPTIONS" 5000 || fail "Shift+Tab, Tab did not come back to the options box"
[ "$(driver selection "$ID_OPTIONS")" = "0 6" ] ||
  fail "Tab into the options box selected '$(driver selection "$ID_OPTIONS")', expected '0 6'"
xdotool key Tab Tab space
driver wait-focus "$ID_OPTIONS" 5000 || fail "Space on Run left the focus elsewhere"
driver wait-text "$ID_OUTPUT" contains "[Number Of Files Processed By NVX = 1]" 30000 >/dev/null ||
  fail "the batch on $small did not end within 30 s"
read_control_text "$ID_OUTPUT"
log_text=$(cat "$(control_file "$ID_OUTPUT")" && printf .)
log_text=${log_text%.}
[ "$(driver selection "$ID_OPTIONS")" = "0 6" ] ||
  fail "the batch changed the options box's selection to '$(driver selection "$ID_OPTIONS")'"
copy_with_keys "Ctrl+A, Ctrl+C after a Tab into the options box" ctrl+a ctrl+c
expect_bytes "the clipboard after a Tab into the options box, Ctrl+A, Ctrl+C" "$log_text" "$clip"
# The selection goes, the caret stays where the selection put it.
[ "$(driver selection "$ID_OPTIONS")" = "6 6" ] ||
  fail "Ctrl+A left the options box's selection at '$(driver selection "$ID_OPTIONS")', expected '6 6'"
expect_control_text "$ID_OPTIONS" "-d;-cv" "the option string after Ctrl+A, Ctrl+C"

echo "== a double click in the options box selects a word; after Run, Ctrl+A, Ctrl+C copy the Log"
drop "$small"
expect_enabled "$ID_RUN" 1 "Run after the drop of $small"
read_rect control-rect "$ID_OPTIONS"
# Near the box's left end, on the option string's last word.
xdotool mousemove $((rect_left + 24)) $(((rect_top + rect_bottom) / 2)) click --repeat 2 1
sleep 0.2
read -r start end <<<"$(driver selection "$ID_OPTIONS")"
[ "$start" != "$end" ] || fail "the double click in the options box selected nothing ($start $end)"
click_control "$ID_RUN"
driver wait-text "$ID_OUTPUT" contains "[Number Of Files Processed By NVX = 1]" 30000 >/dev/null ||
  fail "the batch on $small did not end within 30 s"
[ "$(driver selection "$ID_OPTIONS")" = "$start $end" ] ||
  fail "Run changed the options box's selection from '$start $end' to '$(driver selection "$ID_OPTIONS")'"
copy_with_keys "Ctrl+A, Ctrl+C after a double click in the options box" ctrl+a ctrl+c
expect_bytes "the clipboard after a double click in the options box, Ctrl+A, Ctrl+C" "$log_text" "$clip"

shell_exit_by_button
echo "all Log copy checks passed"
