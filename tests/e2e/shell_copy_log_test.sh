#!/usr/bin/env bash
# The Log text copied with the keyboard: from the options box (no selection of its own) and
# from a button, Ctrl+A then Ctrl+C puts the whole Log text on the clipboard, byte for byte
# and with the same formats as the output box's own Copy, for a small text and for one the
# box shows in pages; an options box with a selection still copies that selection. The
# clipboard is read back by another program.
#   shell_copy_log_test.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
set -euo pipefail
# shellcheck source=shell_session.sh
source "$(dirname "$0")/shell_session.sh"

small="$files_folder/small.scn"
write_scenario "$small" 'out small output\r\nwith a second line\r\n'
# Some 110 KB: more than the box holds whole, so it shows the text in pages.
large="$files_folder/large.scn"
write_scenario "$large" 'repeat 3000 0123456789abcdefghijklmnopqrstuvwxyz\r\n'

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

for case in small large; do
  echo "== $case Log text: Ctrl+A, Ctrl+C in the options box copy all of it"
  if [ "$case" = small ]; then run_batch "$small"; else run_batch "$large"; fi
  size=$(stat -c %s "$log")
  if [ "$case" = small ]; then
    grep -q 'with a second line' "$log" || fail "the small Log text lacks the analyzer's output"
  else
    [ "$size" -gt 65536 ] || fail "the large Log text has only $size bytes"
  fi
  click_control "$ID_OPTIONS"
  [ "$(driver selection "$ID_OPTIONS" | awk '$1 == $2 { print "caret" }')" = caret ] ||
    fail "a click into the options box left a selection"
  copy_with_keys "Ctrl+A, Ctrl+C in the options box ($case)" ctrl+a ctrl+c
  expect_bytes "the clipboard after Ctrl+A, Ctrl+C in the options box ($case)" "$log_text" "$clip"
  from_options=$(driver clipboard-formats)

  echo "== $case Log text: the output box's own Copy gives the same bytes and formats"
  click_control "$ID_OUTPUT"
  copy_with_keys "Ctrl+A, Ctrl+C in the output box ($case)" ctrl+a ctrl+c
  expect_bytes "the clipboard after Ctrl+A, Ctrl+C in the output box ($case)" "$log_text" "$clip"
  [ "$(driver clipboard-formats)" = "$from_options" ] ||
    fail "the box's own Copy gives the formats '$(driver clipboard-formats)', Ctrl+C from the options box '$from_options'"
done
echo "$size bytes copied whole; formats: $from_options"

echo "== from the ? button, which has no selection, Ctrl+C copies the output box's selection"
click_control "$ID_OPTIONS"
xdotool key Tab
driver wait-focus "$ID_HELP" 5000 || fail "Tab from the options box did not reach the ? button"
copy_with_keys "Ctrl+A, Ctrl+C on the ? button" ctrl+a ctrl+c
expect_bytes "the clipboard after Ctrl+A, Ctrl+C on the ? button" "$log_text" "$clip"

echo "== an options box with a selection copies that selection, also after Ctrl+A"
click_control "$ID_OPTIONS"
xdotool key End shift+Home
copy_with_keys "Ctrl+A, Ctrl+C with the option string selected" ctrl+a ctrl+c
expect_bytes "the clipboard after Ctrl+C with the option string selected" "-d;-cv" "$clip"

shell_exit_by_button
echo "all Log copy checks passed"
