#!/usr/bin/env bash
# The program and its NVX.EXE in a folder whose name the ANSI code page cannot hold (Cyrillic
# under code page 1252, as for a user whose profile is named in another script): "?" shows the
# analyzer's help, a batch runs the analyzer from the folder's short form, Exit saves the
# options beside the program, and the next start loads them.
#   shell_program_folder_test.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
set -euo pipefail
# Wine takes the ANSI code page from the language of the Unix locale (LC_CTYPE, or LC_ALL where
# that is "C"), and the charset only for Unix file names: C.UTF-8 gives en-US, code page
# 1252, with UTF-8 file names. Set here, so that no machine's own locale changes the test.
export LC_ALL=C.UTF-8
# shellcheck source=shell_session.sh
source "$(dirname "$0")/shell_session.sh"

program_folder="$session_work/программа nvx"
mkdir "$program_folder"
cp "$session_bin/NvxShell.exe" "$session_bin/NVX.EXE" "$program_folder/"
settings="$program_folder/NvxShell.ini"

shell_start

echo "== \"?\" shows the analyzer's help"
click_control "$ID_HELP"
expect_control_text "$ID_OUTPUT" $'Stand-in NVX usage:\rNVX.EXE <option> "<file>"\r\n\r\n[NVX Exit Code = 0]\r\n\r\n' \
  "the help"

echo "== a batch runs the analyzer from the folder's short form"
scenario="$files_folder/what the analyzer sees.scn"
write_scenario "$scenario" codepage cmdline cwd
driver set-text "$ID_OPTIONS" "-d" || fail "the driver could not set the options"
drop_and_run "$scenario"
# The analyzer's command line begins with the folder's short form, its current folder.
short_folder=$(sed -n '6p' "$log_file" | tr -d '\r' | sed -n 's/^\(.*\\\)NVX\.EXE -d ".*"$/\1/p')
case $short_folder in
  "" | *'?'* | *[![:print:]]*) fail "the analyzer was named by '$(sed -n '6p' "$log_file")'" ;;
esac
expected="[Number Of Files Processed By NVX = 1]"$'\r\n\r\n'"$SEPARATOR"$'\r\n\r\n'
expected+="ANSI code page 1252"$'\r\n'"${short_folder}NVX.EXE -d \"$(windows_path "$scenario")\""$'\r\n'
expected+="${short_folder%\\}"$'\r\n\r\n[NVX Exit Code = 0]\r\n\r\n'"$SEPARATOR"$'\r\n\r\n'
expect_bytes "the Log text" "$expected" "$log_file"

echo "== Exit saves the options beside the program; the next start loads them"
driver set-text "$ID_OPTIONS" "-saved;here" || fail "the driver could not set the options"
shell_exit_by_button
expect_bytes "NvxShell.ini after Exit" $'-saved;here\r\n' "$settings"
shell_start
expect_control_text "$ID_OPTIONS" "-saved;here" "the option string loaded from NvxShell.ini"
shell_exit_by_button

echo "all program folder checks passed"
