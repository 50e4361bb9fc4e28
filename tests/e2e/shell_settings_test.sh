#!/usr/bin/env bash
# The settings file NvxShell.ini beside NvxShell.exe, over several starts of the program in
# one folder: Alt+F4 and the caption's close box never write it, Exit writes the typed option string and CR LF as its
# whole content, and the next start shows that string again.
#   shell_settings_test.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
set -euo pipefail
# shellcheck source=shell_session.sh
source "$(dirname "$0")/shell_session.sh"

settings="$program_folder/NvxShell.ini"

# The program folder holds exactly the named files: a save leaves no temporary file behind.
expect_program_folder() {
  local seen wanted
  seen=$(cd "$program_folder" && find . -mindepth 1 -printf '%P\n' | sort | tr '\n' ' ')
  wanted=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
  [ "$seen" = "$wanted" ] || fail "the program folder holds: $seen; expected: $wanted"
}

echo "== without a settings file the options are -d;-cv; Alt+F4 after typing writes none"
shell_start
expect_control_text "$ID_OPTIONS" "-d;-cv" "the option string without a settings file"
type_into_options ";-full"
expect_control_text "$ID_OPTIONS" "-d;-cv;-full" "the option string after typing"
shell_close_by_alt_f4
expect_program_folder NVX.EXE NvxShell.exe

echo "== Exit writes the option string and CR LF"
shell_start
expect_control_text "$ID_OPTIONS" "-d;-cv" "the option string after Alt+F4 ended the last start"
type_into_options ";-full x"
expect_control_text "$ID_OPTIONS" "-d;-cv;-full x" "the option string after typing"
shell_exit_by_button
expect_program_folder NVX.EXE NvxShell.exe NvxShell.ini
expect_bytes "NvxShell.ini after Exit" $'-d;-cv;-full x\r\n' "$settings"

echo "== the next start shows the saved string; the close box after a change leaves the file alone"
shell_start
expect_control_text "$ID_OPTIONS" "-d;-cv;-full x" "the option string loaded from NvxShell.ini"
type_into_options ";-y"
expect_control_text "$ID_OPTIONS" "-d;-cv;-full x;-y" "the option string after typing"
shell_close_by_close_box
expect_program_folder NVX.EXE NvxShell.exe NvxShell.ini
expect_bytes "NvxShell.ini after the close box" $'-d;-cv;-full x\r\n' "$settings"

echo "all settings file checks passed"
