#!/usr/bin/env bash
# A batch as a user runs it: a drop of two files (one with blanks) and a folder shows the
# listing and enables Run; a second drop that adds a file whose name the ANSI code page cannot
# hold replaces the list; Run shows each file's progress and ends with the whole Log text,
# byte for byte; Exit ends the program with exit code 0.
#   shell_batch_test.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
set -euo pipefail
# Code page 1252 (Wine takes it from the locale's language: C is en-US), whatever the
# machine's own locale, with UTF-8 file names.
export LC_ALL=C.UTF-8
# shellcheck source=shell_session.sh
source "$(dirname "$0")/shell_session.sh"

plain="$files_folder/clip.avi"
blank="$files_folder/holiday clip 2024.mp4"
folder="$files_folder/a folder"
# A scenario file for the stand-in analyzer: its output shows that the analyzer could open the
# file by the name it was given. Code page 1252 has no Cyrillic letters.
cyrillic="$files_folder/фильм кириллица.scn"
printf 'RIFF' >"$plain"
printf 'ftyp' >"$blank"
mkdir "$folder"
# Its pid file shows whether the last analyzer still runs after Exit.
pid_file="$files_folder/analyzer.pid"
write_scenario "$cyrillic" "pidfile $(windows_path "$pid_file")" "sleep 1000" codepage \
  'out the analyzer opened the Cyrillic name\r\n' "exit 7"
session_track_pid_file "$pid_file"

# Sets listing_text: what a drop of the named paths shows.
listing() {
  local path
  listing_text="Number Of Files To Process = $#"$'\r\n\r\n'
  for path in "$@"; do
    listing_text+=$path$'\r\n'
  done
}

shell_start

echo "== a drop of two files (one with blanks) and a folder shows the listing and enables Run"
drop "$plain" "$blank" "$folder"
driver wait-text "$ID_OUTPUT" contains "Number Of Files To Process = 3" 5000 >/dev/null ||
  fail "the drop's listing did not appear"
listing "$(windows_path "$plain")" "$(windows_path "$blank")" "$(windows_path "$folder")"
expect_control_text "$ID_OUTPUT" "$listing_text" "the listing of the first drop"
expect_enabled "$ID_RUN" 1 "Run after the drop"

echo "== a second drop, with a Cyrillic name, replaces the list"
drop "$plain" "$blank" "$folder" "$cyrillic"
driver wait-text "$ID_OUTPUT" contains "Number Of Files To Process = 4" 5000 >/dev/null ||
  fail "the second drop's listing did not appear"
read_control_text "$ID_OUTPUT"
# The name the analyzer gets for the Cyrillic file: one the ANSI code page holds (Wine makes
# its short name); that the analyzer opens it shows in the Log text below.
cyrillic_path=$(sed -n '6p' "$(control_file "$ID_OUTPUT")" | tr -d '\r')
case $cyrillic_path in
  *'?'* | *[![:print:]]* | "") fail "the Cyrillic file is listed as '$cyrillic_path'" ;;
esac
listing "$(windows_path "$plain")" "$(windows_path "$blank")" "$(windows_path "$folder")" \
  "$cyrillic_path"
expect_bytes "the listing of the second drop" "$listing_text" "$(control_file "$ID_OUTPUT")"
expect_enabled "$ID_RUN" 1 "Run after the second drop"

echo "== Run shows the progress, then the whole Log text"
click_control "$ID_RUN"
# The Cyrillic scenario takes a second for each option: long enough to see it in progress.
driver wait-text "$ID_OUTPUT" equals "$(driver_text $'Processing file #4 of 4:\r\n'"$cyrillic_path")" \
  20000 >/dev/null || fail "the progress of the fourth file did not show"
expect_enabled "$ID_RUN" 0 "Run during the batch"
driver wait-text "$ID_OUTPUT" contains "[Number Of Files Processed By NVX = 4]" 30000 >/dev/null ||
  fail "the batch did not end within 30 s"
[ -s "$pid_file" ] || fail "the analyzer of the Cyrillic file wrote no pid file"

# For each file and option the analyzer's output (here always one line and its CR LF) and its
# exit code; a line of '=' after each file.
expected="[Number Of Files Processed By NVX = 4]"$'\r\n\r\n'"$SEPARATOR"$'\r\n\r\n'
add_run() { expected+="$1"$'\r\n\r\n'"[NVX Exit Code = $2]"$'\r\n\r\n'; }
add_separator() { expected+="$SEPARATOR"$'\r\n\r\n'; }
for path in "$plain" "$blank" "$folder"; do
  add_run "option=-d path=$(windows_path "$path")" 0
  add_run "option=-cv path=$(windows_path "$path")" 0
  add_separator
done
add_run "ANSI code page 1252"$'\r\n'"the analyzer opened the Cyrillic name" 7
add_run "ANSI code page 1252"$'\r\n'"the analyzer opened the Cyrillic name" 7
add_separator
expect_control_text "$ID_OUTPUT" "$expected" "the Log text"
expect_enabled "$ID_RUN" 0 "Run after the batch"

echo "== Exit ends the program with exit code 0"
shell_exit_by_button
[ -z "$(session_processes)" ] || fail "processes of this test still run: $(session_processes)"

echo "all batch checks passed"
