#!/usr/bin/env bash
# Exit in the middle of a long batch: the analyzer that runs (one that never ends by itself)
# ends with the program, which ends promptly with exit code 0 and starts no further run.
#   shell_exit_test.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
set -euo pipefail
# shellcheck source=shell_session.sh
source "$(dirname "$0")/shell_session.sh"

session_hanging_analyzer
later="$files_folder/later.avi"
printf 'RIFF' >"$later"

shell_start
drop "$hang" "$later"
expect_enabled "$ID_RUN" 1 "Run after the drop"

echo "== Run starts the analyzer on the first file, which does not end"
click_control "$ID_RUN"
analyzer=$(session_wait_pid "$pid_file") || fail "the analyzer wrote no pid file within 15 s"
windows_process_runs "$analyzer" || fail "the analyzer (process $analyzer) does not run before Exit"
grep -q 'NVX\.EXE' <<<"$(session_processes)" ||
  fail "ps shows no NVX.EXE of this test before Exit: $(session_processes)"
driver wait-text "$ID_OUTPUT" contains "Processing file #1 of 2:" 5000 >/dev/null ||
  fail "the first file's progress does not show"

echo "== Exit ends the analyzer and the program, exit code 0"
exit_clicked=$(date +%s%N)
shell_exit_by_button
echo "the program ended $((($(date +%s%N) - exit_clicked) / 1000000)) ms after the click on Exit"
wait_windows_process_end "$analyzer" 5000 ||
  fail "the analyzer (process $analyzer) still runs 5 s after the program ended"
for _ in $(seq 1 50); do
  [ -z "$(session_processes)" ] && break
  sleep 0.1
done
[ -z "$(session_processes)" ] ||
  fail "processes of this test still run 5 s after the program ended: $(session_processes)"
# The run after the ended one, -cv on the same scenario, would have written another id.
[ "$(cat "$pid_file")" = "$analyzer" ] ||
  fail "the pid file holds $(cat "$pid_file"), not $analyzer: another analyzer ran after Exit"

echo "all Exit-during-a-batch checks passed"
