#!/usr/bin/env bash
# The program in folders with long paths, started from a copy as a user installs it:
# - renamed N.exe in a folder too long for a temporary file name beside it (GetTempFileNameA
#   takes at most MAX_PATH - 14 characters) but short enough for N.exe and N.ini: Exit saves
#   the options into the existing N.ini in place, and leaves nothing else there;
# - in a folder of more than 255 characters with another NVX.EXE one folder up: that one never
#   runs, and Exit writes no settings file anywhere (a cut name would be another file);
# - in a folder of 255 characters, where NVX.EXE's path has more than MAX_PATH - 1: "?" and a
#   batch say that the path is too long, not that the file is missing.
#   shell_long_folder_test.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
set -euo pipefail
# shellcheck source=shell_session.sh
source "$(dirname "$0")/shell_session.sh"

# A Unix folder inside `parent` whose Windows path has exactly `length` characters.
folder_of_length() {
  local parent=$1 length=$2 name_length
  name_length=$((length - ${#parent_windows} - 1))
  if [ "$name_length" -lt 1 ] || [ "$name_length" -gt 255 ]; then
    fail "cannot make a folder of $length characters in $parent"
  fi
  printf '%s/%s' "$parent" "$(printf '%*s' "$name_length" '' | tr ' ' 'l')"
}

# The files under a folder, one a line, sorted.
tree_of() { (cd "$1" && find . -mindepth 1 -printf '%P\n' | sort); }

echo "== N.exe in a folder of 248 characters: Exit rewrites N.ini in place"
parent_windows=$(windows_path "$session_work")
renamed_folder=$(folder_of_length "$session_work" 248)
mkdir "$renamed_folder"
cp "$session_bin/NvxShell.exe" "$renamed_folder/N.exe"
cp "$session_bin/NVX.EXE" "$renamed_folder/"
printf -- '-old;-cv\r\n' >"$renamed_folder/N.ini"
echo "program path: $(($(windows_path "$renamed_folder/N.exe" | wc -c))) characters"
shell_start_program "$renamed_folder/N.exe"
expect_control_text "$ID_OPTIONS" "-old;-cv" "the option string loaded from N.ini"
driver set-text "$ID_OPTIONS" "-saved;in place" || fail "the driver could not set the options"
shell_exit_by_button
expect_bytes "N.ini after Exit" $'-saved;in place\r\n' "$renamed_folder/N.ini"
[ "$(tree_of "$renamed_folder" | tr '\n' ' ')" = "N.exe N.ini NVX.EXE " ] ||
  fail "the folder holds: $(tree_of "$renamed_folder" | tr '\n' ' ')"

echo "== NvxShell.exe in a folder of 289 characters, a decoy NVX.EXE one folder up"
decoy_folder="$session_work/decoy folder"
mkdir "$decoy_folder"
# The demo analyzer as the decoy: its output ("File: ...") differs from the stand-in's.
cp "$session_bin/../demo/NVX.EXE" "$decoy_folder/"
parent_windows=$(windows_path "$decoy_folder")
deep_folder=$(folder_of_length "$decoy_folder" 289)
mkdir "$deep_folder"
cp "$session_bin/NvxShell.exe" "$session_bin/NVX.EXE" "$deep_folder/"
clip="$files_folder/clip.avi"
printf 'RIFF' >"$clip"
before=$(tree_of "$session_work" | grep -v '^wine.out$\|^expected.bin$\|^cmp.out$\|^control-')
# Where a settings path cut to 255 characters would point here: at the last '.' within them,
# the one in the session folder's name.
cut_settings="${session_work%.*}.ini"
cut_settings_before=$(stat -c '%s %Y' "$cut_settings" 2>/dev/null || echo none)
shell_start_program "$deep_folder/NvxShell.exe"
drop_and_run "$clip"
if grep -q 'File: \|Nolvex demo\|NVX: ' "$log_file"; then
  fail "the decoy NVX.EXE one folder up ran"
fi
# Such a folder cannot be a current directory, so CreateProcess would fail: no run is tried.
grep -q "^Can't start the program" "$log_file" ||
  fail "the Log text does not show the run that could not be started"
shell_exit_by_button
after=$(tree_of "$session_work" | grep -v '^wine.out$\|^expected.bin$\|^cmp.out$\|^control-')
[ "$after" = "$before" ] || fail "Exit wrote into the session's folders: $(diff <(echo "$before") <(echo "$after"))"
[ "$(stat -c '%s %Y' "$cut_settings" 2>/dev/null || echo none)" = "$cut_settings_before" ] ||
  fail "Exit wrote $cut_settings"

echo "== NvxShell.exe in a folder of 255 characters: NVX.EXE's path is too long to start"
parent_windows=$(windows_path "$session_work")
near_folder=$(folder_of_length "$session_work" 255)
mkdir "$near_folder"
cp "$session_bin/NvxShell.exe" "$session_bin/NVX.EXE" "$near_folder/"
# The reason stands on the trace's third line: "too long" in the system's text on Windows and
# under Wine.
expect_too_long_trace() {
  local what=$1
  grep -q "^Can't start the program" "$log_file" || fail "$what: no trace of the failed start"
  grep -A2 "^Can't start the program" "$log_file" | sed -n '3p' | grep -qi 'too long' ||
    fail "$what: the trace does not say that the path is too long"
}
shell_start_program "$near_folder/NvxShell.exe"
click_control "$ID_HELP"
driver wait-text "$ID_OUTPUT" contains "Can't start the program" 10000 >/dev/null ||
  fail "\"?\" did not say that the analyzer could not be started"
read_control_text "$ID_OUTPUT"
log_file=$(control_file "$ID_OUTPUT")
echo "--- the help:"
cat -A "$log_file"
expect_too_long_trace "the help"
drop_and_run "$clip"
expect_too_long_trace "the batch's Log text"
shell_exit_by_button

echo "all long folder checks passed"
