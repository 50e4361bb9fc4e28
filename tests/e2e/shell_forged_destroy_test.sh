#!/usr/bin/env bash
# A WM_NCDESTROY that another program sends (only the system should, as a destroyed window's
# last message) changes nothing: on the idle window a drop and a batch still work and Exit
# still saves and ends the program; during a batch the batch still finishes with its Log
# text, and the caption's close box still ends the program; a posted WM_CLOSE still ends it.
#   shell_forged_destroy_test.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
set -euo pipefail
# shellcheck source=shell_session.sh
source "$(dirname "$0")/shell_session.sh"

settings="$program_folder/NvxShell.ini"
sample="$files_folder/sample.scn"
write_scenario "$sample" 'out the sample output\r\n'
slow="$files_folder/slow.scn"
write_scenario "$slow" 'out before the pause\r\n' 'sleep 3000' 'out after the pause\r\n'

forge_destroy() {
  driver send-ncdestroy 5000 || fail "the window did not answer the forged WM_NCDESTROY"
  kill -0 "$shell_pid" 2>/dev/null || fail "NvxShell.exe ended after a forged WM_NCDESTROY"
  driver wait-window 1000 >/dev/null ||
    fail "the window is gone or lost its caption after a forged WM_NCDESTROY"
}

echo "== idle: a forged WM_NCDESTROY, then a drop, a batch and Exit, which saves"
shell_start
forge_destroy
driver set-text "$ID_OPTIONS" "-d" || fail "the driver could not set the options"
drop_and_run "$sample"
grep -q 'the sample output' "$log_file" || fail "the batch after the forged message lost its output"
driver set-text "$ID_OPTIONS" "-after;-forged" || fail "the driver could not set the options"
shell_exit_by_button
expect_bytes "NvxShell.ini after Exit" $'-after;-forged\r\n' "$settings"

echo "== during a batch: a forged WM_NCDESTROY, the batch finishes, the close box ends"
shell_start
driver set-text "$ID_OPTIONS" "-d" || fail "the driver could not set the options"
drop "$slow"
expect_enabled "$ID_RUN" 1 "Run after the drop"
click_control "$ID_RUN"
driver wait-enabled "$ID_RUN" 0 5000 || fail "the batch did not start"
forge_destroy
driver wait-text "$ID_OUTPUT" contains "[NVX Exit Code = 0]" 30000 >/dev/null ||
  fail "the batch did not finish after the forged WM_NCDESTROY"
read_control_text "$ID_OUTPUT"
grep -q 'after the pause' "$(control_file "$ID_OUTPUT")" ||
  fail "the batch's Log text lacks what the analyzer wrote after the forged message"
shell_close_by_close_box
expect_bytes "NvxShell.ini after the close box" $'-after;-forged\r\n' "$settings"

echo "== idle: a forged WM_NCDESTROY, then a posted WM_CLOSE ends the program"
shell_start
forge_destroy
driver close || fail "the driver could not post WM_CLOSE"
shell_expect_end "a posted WM_CLOSE"

echo "all forged WM_NCDESTROY checks passed"
