#!/usr/bin/env bash
# A drop of 5000 files with 55-character paths, whose URI list (over 300 KB) is more than one
# X request can carry: the drag source hands it over in parts, and the window lists every
# path, in order, with the count, and enables Run.
#   shell_large_drop_test.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
set -euo pipefail
# shellcheck source=shell_session.sh
source "$(dirname "$0")/shell_session.sh"

count=5000
path_length=55
# Names padded so that each full path has path_length characters.
pad=$((path_length - ${#files_folder} - 1 - ${#count} - 9))
[ "$pad" -ge 0 ] || fail "the session folder '$files_folder' is too long for $path_length-character paths"
padding=$(printf '%*s' "$pad" '' | tr ' ' 'x')
paths=()
windows_folder=$(windows_path "$files_folder")
listing="Number Of Files To Process = $count"$'\r\n\r\n'
for i in $(seq -w 1 "$count"); do
  name="clip $i$padding.avi"
  paths+=("$files_folder/$name")
  listing+="$windows_folder\\$name"$'\r\n'
done
[ "${#paths[0]}" -eq "$path_length" ] || fail "the paths have ${#paths[0]} characters, not $path_length"
(cd "$files_folder" && touch -- "${paths[@]##*/}")

shell_start

echo "== a drop of $count files"
drop_on_window "${paths[@]}" || fail "xdnd_drop.py did not finish the drop of $count files"
driver wait-text "$ID_OUTPUT" contains "Number Of Files To Process = $count" 20000 >/dev/null ||
  fail "the listing of $count files did not appear"
read_control_text "$ID_OUTPUT"
expect_bytes "the listing of $count files" "$listing" "$(control_file "$ID_OUTPUT")"
expect_enabled "$ID_RUN" 1 "Run after the drop"

shell_exit_by_button
echo "all large-drop checks passed"
