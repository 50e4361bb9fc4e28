#!/usr/bin/env bash
# Exit while the window puts a large Log text into its box: a batch whose analyzer writes a
# long line and 50 MB of lines; right after the analyzer has ended, the click on Exit ends
# the program within a few seconds, with exit code 0.
#   shell_display_test.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
set -euo pipefail
# shellcheck source=shell_session.sh
source "$(dirname "$0")/shell_session.sh"

pid_file="$files_folder/analyzer.pid"
large="$files_folder/large output.scn"
write_scenario "$large" "pidfile $(windows_path "$pid_file")" "repeat 349525 A7 " \
  'out \r\n' "fill $((50 * 1048576)) 65536"

shell_start
drop "$large"
expect_enabled "$ID_RUN" 1 "Run after the drop"

echo "== Run; the analyzer writes a 1 MB line and 50 MB of lines, then ends"
click_control "$ID_RUN"
analyzer=
for _ in $(seq 1 150); do
  [ -s "$pid_file" ] && analyzer=$(cat "$pid_file") && break
  sleep 0.1
done
[ -n "$analyzer" ] || fail "the analyzer wrote no pid file within 15 s"
wait_windows_process_end "$analyzer" 120000 ||
  fail "the analyzer (process $analyzer) did not end within 120 s"

echo "== Exit while the window shows the Log text"
# The worker ends and the poll shows the text a moment after the analyzer.
sleep 0.5
exit_clicked=$(date +%s%N)
shell_exit_by_button
echo "the program ended $((($(date +%s%N) - exit_clicked) / 1000000)) ms after the click on Exit"

echo "all Exit-during-the-display checks passed"
