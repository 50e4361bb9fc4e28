#!/usr/bin/env bash
# "?" never holds the window, and a forged poll changes nothing. While an 8 s "-?" runs, the
# window answers another process's WM_NULL at once, and Run, "?", a drop and a paste of files
# are refused; afterwards the box shows the usage byte for byte as a quick "?" does, and Run is
# as it was. Exit during a "-?" that never ends saves the options and ends that analyzer. The
# poll's timer message, posted by another process at start and after a batch, shows nothing
# anew: the first hint stays, and so do the Log text and its selection.
#   shell_help_worker_test.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
set -euo pipefail
# shellcheck source=shell_session.sh
source "$(dirname "$0")/shell_session.sh"

# The stand-in's "-?" first does what this file says, once it is there.
help_scenario="$files_folder/help.scn"
NVX_STAND_IN_HELP_SCENARIO=$(windows_path "$help_scenario")
export NVX_STAND_IN_HELP_SCENARIO
help=$'Stand-in NVX usage:\rNVX.EXE <option> "<file>"\r\n\r\n[NVX Exit Code = 0]\r\n\r\n'
hint="Drag-and-drop Nolvex files to here from Windows Explorer ..."
clip="$files_folder/clip.avi"
late="$files_folder/late.avi"
printf 'RIFF' >"$clip"
printf 'RIFF' >"$late"

echo "== polls posted at start change nothing: the first hint stays"
shell_start
driver post-poll 200 10000 || fail "the window did not handle the posted polls"
expect_control_text "$ID_OUTPUT" "$hint" "the output box after polls posted at start"

echo "== a quick ? shows the usage"
click_control "$ID_HELP"
expect_control_text "$ID_OUTPUT" "$help" "the output box after a quick ?"
expect_enabled "$ID_RUN" 0 "Run after ? without files"

echo "== during an 8 s ? the window answers; Run, ?, a drop and a paste are refused"
drop "$clip"
listing="Number Of Files To Process = 1"$'\r\n\r\n'"$(windows_path "$clip")"$'\r\n'
expect_control_text "$ID_OUTPUT" "$listing" "the listing of the drop"
help_pid="$files_folder/help.pid"
write_scenario "$help_scenario" "pidfile $(windows_path "$help_pid")" "sleep 8000"
session_track_pid_file "$help_pid"
click_control "$ID_HELP"
analyzer=$(session_wait_pid "$help_pid") || fail "the help's analyzer wrote no pid file within 15 s"
for _ in 1 2 3 4 5; do
  took=$(driver ping 4000) || fail "the window did not answer WM_NULL within 4 s during the help"
  echo "WM_NULL answered in $took"
  sleep 0.2
done
windows_process_runs "$analyzer" ||
  fail "the help's analyzer (process $analyzer) ended before the checks: they proved nothing"
expect_enabled "$ID_RUN" 0 "Run during the help"
driver send-command "$ID_RUN" 4000 || fail "the window did not answer Run's command"
click_control "$ID_HELP"
drop "$late"
driver set-clipboard-files 1 "$(windows_path "$late")" || fail "the driver could not copy files"
click_control "$ID_OPTIONS"
xdotool key ctrl+v
driver post-poll 50 10000 || fail "the window did not handle the posted polls"
expect_control_text "$ID_OUTPUT" "$listing" "the output box while the help runs"
expect_control_text "$ID_OPTIONS" "-d;-cv" "the option string after a paste during the help"
windows_process_runs "$analyzer" ||
  fail "the help's analyzer (process $analyzer) ended before the refusals were seen"

echo "== the help's end: the usage byte for byte, Run as before, no second analyzer"
driver wait-text "$ID_OUTPUT" equals "$(driver_text "$help")" 30000 >/dev/null ||
  fail "the slow help's usage did not show within 30 s"
expect_control_text "$ID_OUTPUT" "$help" "the output box after the slow ?"
expect_enabled "$ID_RUN" 1 "Run after ? with files ready"
[ "$(cat "$help_pid")" = "$analyzer" ] ||
  fail "the pid file holds $(cat "$help_pid"), not $analyzer: a second ? ran during the first"
wait_windows_process_end "$analyzer" 5000 ||
  fail "the help's analyzer (process $analyzer) still runs after its usage showed"

echo "== the batch runs the files dropped before the help, not those refused during it"
click_control "$ID_RUN"
driver wait-text "$ID_OUTPUT" contains "[Number Of Files Processed By NVX = 1]" 30000 >/dev/null ||
  fail "the batch did not end within 30 s"
read_control_text "$ID_OUTPUT"
log_file="$session_work/batch log.txt"
cp "$(control_file "$ID_OUTPUT")" "$log_file"
grep -qF "path=$(windows_path "$clip")" "$log_file" || fail "the batch did not run $clip"

echo "== polls posted after the batch change nothing: the Log text and its selection stay"
click_control "$ID_OUTPUT"
xdotool key shift+Down shift+Down
read -r start end <<<"$(driver selection "$ID_OUTPUT")"
[ "$start" != "$end" ] || fail "shift+Down selected nothing in the Log ($start $end)"
driver post-poll 200 10000 || fail "the window did not handle the posted polls"
[ "$(driver selection "$ID_OUTPUT")" = "$start $end" ] ||
  fail "the posted polls moved the Log's selection from '$start $end' to '$(driver selection "$ID_OUTPUT")'"
read_control_text "$ID_OUTPUT"
cmp -s "$log_file" "$(control_file "$ID_OUTPUT")" || fail "the posted polls changed the Log text"

echo "== Exit during a ? that never ends saves the options and ends its analyzer"
rm -f "$help_pid"
write_scenario "$help_scenario" "pidfile $(windows_path "$help_pid")" "hang"
type_into_options ";-x"
click_control "$ID_HELP"
analyzer=$(session_wait_pid "$help_pid") || fail "the help's analyzer wrote no pid file within 15 s"
driver ping 4000 >/dev/null || fail "the window did not answer WM_NULL during a help that hangs"
shell_exit_by_button
wait_windows_process_end "$analyzer" 5000 ||
  fail "the help's analyzer (process $analyzer) still runs 5 s after Exit"
expect_bytes "NvxShell.ini after Exit during the help" $'-d;-cv;-x\r\n' "$program_folder/NvxShell.ini"
[ -z "$(session_processes)" ] || fail "processes of this test still run: $(session_processes)"

echo "all help worker checks passed"
