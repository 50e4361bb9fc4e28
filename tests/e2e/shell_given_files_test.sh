#!/usr/bin/env bash
# Files without a mouse. Started with files as its arguments, as Send To, a drop onto its icon
# or a shortcut and Open with start it (relative to its current folder or absolute, a folder, a
# name with blanks, a path that names nothing), the program lists them as a drop does and
# enables Run; the batch runs every file that is there, and the trace of the one that is not
# gives the system's reason. Ctrl+V and Shift+Insert with files on the clipboard (a DROPFILES
# block that another process put there, as a file manager's Copy does) take them as a drop in
# whichever control has the focus; with text on the clipboard the options box pastes it; during
# a batch a paste of files is refused as a drop is.
#   shell_given_files_test.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
set -euo pipefail
# Code page 1252 with UTF-8 file names, whatever the machine's own locale.
export LC_ALL=C.UTF-8
# shellcheck source=shell_session.sh
source "$(dirname "$0")/shell_session.sh"

relative="$files_folder/clip.avi"
blanks="$files_folder/holiday clip 2024.mp4"
folder="$files_folder/a folder"
missing="$files_folder/not there.avi"
printf 'RIFF' >"$relative"
printf 'ftyp' >"$blanks"
mkdir "$folder"

# Sets listing_text: what a drop of the named Unix paths shows.
listing() {
  local path
  listing_text="Number Of Files To Process = $#"$'\r\n\r\n'
  for path in "$@"; do
    listing_text+=$(windows_path "$path")$'\r\n'
  done
}

echo "== started with files as arguments, it lists them as a drop does and enables Run"
# Relative to the program's current folder, the session's own.
shell_start 'media files\clip.avi' "$(windows_path "$blanks")" 'media files\a folder' \
  'media files\not there.avi'
listing "$relative" "$blanks" "$folder" "$missing"
expect_control_text "$ID_OUTPUT" "$listing_text" "the listing of the command line's files"
expect_enabled "$ID_RUN" 1 "Run after a start with files"

echo "== Run runs the files that are there; the one that is not has the system's reason"
driver set-text "$ID_OPTIONS" "-d" || fail "the driver could not set the options"
click_control "$ID_RUN"
driver wait-text "$ID_OUTPUT" contains "[Number Of Files Processed By NVX = 4]" 30000 >/dev/null ||
  fail "the batch did not end within 30 s"
read_control_text "$ID_OUTPUT"
log_file=$(control_file "$ID_OUTPUT")
# The analyzer's name as the program writes it in a command line (its folder's short form).
trace_line=$(grep -a -A1 "^Can't start the program" "$log_file" | sed -n '2p' | tr -d '\r') ||
  true
program_part=${trace_line%% -d \"*}
case $program_part in
  *NVX.EXE | *NVX.EXE\") ;;
  *) fail "no trace names the analyzer for the missing file: '$trace_line'" ;;
esac
not_found=$(driver error-text 2) || fail "the driver could not give the text of error 2"
[ -n "$not_found" ] || fail "the system has no text for error 2"
expected="[Number Of Files Processed By NVX = 4]"$'\r\n\r\n'"$SEPARATOR"$'\r\n\r\n'
for path in "$relative" "$blanks" "$folder"; do
  expected+="option=-d path=$(windows_path "$path")"$'\r\n\r\n[NVX Exit Code = 0]\r\n\r\n'
  expected+="$SEPARATOR"$'\r\n\r\n'
done
expected+="Can't start the program"$'\r\n'"$program_part -d \"$(windows_path "$missing")\""$'\r\n'
expected+="$not_found"$'\r\n\r\n'"$SEPARATOR"$'\r\n\r\n'
expect_bytes "the Log text of the command line's files" "$expected" "$log_file"
expect_enabled "$ID_RUN" 0 "Run after the batch"

echo "== Ctrl+V with copied files in the output box, the options box and on ?: a drop"
# Copies the files given (Unix paths) to the clipboard, presses KEY where the focus is, and
# expects their listing, Run enabled and the option string unchanged.
paste_files() {
  local key=$1 where=$2 path
  shift 2
  local windows_paths=()
  for path in "$@"; do
    windows_paths+=("$(windows_path "$path")")
  done
  driver set-clipboard-files $# "${windows_paths[@]}" || fail "the driver could not copy files"
  xdotool key "$key"
  listing "$@"
  expect_control_text "$ID_OUTPUT" "$listing_text" "the listing after $key in $where"
  expect_enabled "$ID_RUN" 1 "Run after $key in $where"
  expect_control_text "$ID_OPTIONS" "-d" "the option string after $key in $where"
}
click_control "$ID_OUTPUT"
paste_files ctrl+v "the output box" "$relative"
click_control "$ID_OPTIONS"
paste_files ctrl+v "the options box" "$blanks" "$folder"
xdotool key Tab
driver wait-focus "$ID_HELP" 5000 || fail "Tab from the options box did not reach ?"
paste_files ctrl+v "the ? button" "$folder" "$relative" "$blanks"
click_control "$ID_OPTIONS"
paste_files shift+Insert "the options box" "$missing" "$relative"

echo "== with text on the clipboard, Ctrl+V and Shift+Insert paste it into the options box"
driver set-clipboard ";-x" || fail "the driver could not copy text"
click_control "$ID_OPTIONS"
xdotool key End ctrl+v
expect_control_text "$ID_OPTIONS" "-d;-x" "the option string after Ctrl+V of text"
xdotool key shift+Insert
expect_control_text "$ID_OPTIONS" "-d;-x;-x" "the option string after Shift+Insert of text"
expect_control_text "$ID_OUTPUT" "$listing_text" "the listing after a paste of text"

echo "== during a batch a paste of files is refused"
session_hanging_analyzer
driver set-text "$ID_OPTIONS" "-d" || fail "the driver could not set the options"
click_control "$ID_OUTPUT"
paste_files ctrl+v "the output box" "$hang"
click_control "$ID_RUN"
session_wait_pid "$pid_file" >/dev/null || fail "the analyzer wrote no pid file within 15 s"
progress="Processing file #1 of 1:"$'\r\n'"$(windows_path "$hang")"
expect_control_text "$ID_OUTPUT" "$progress" "the progress of the hanging batch"
driver set-clipboard-files 1 "$(windows_path "$relative")" || fail "the driver could not copy files"
click_control "$ID_OPTIONS"
xdotool key ctrl+v shift+Insert
driver post-poll 0 5000 || fail "the window did not handle its queue"
expect_control_text "$ID_OUTPUT" "$progress" "the output box after a paste during the batch"
expect_control_text "$ID_OPTIONS" "-d" "the option string after a paste of files during the batch"
expect_enabled "$ID_RUN" 0 "Run after a paste during the batch"

echo "== Exit ends the program and the analyzer"
shell_exit_by_button
for _ in $(seq 1 50); do
  [ -z "$(session_processes)" ] && break
  sleep 0.1
done
[ -z "$(session_processes)" ] || fail "processes of this test still run: $(session_processes)"

echo "all given files checks passed"
