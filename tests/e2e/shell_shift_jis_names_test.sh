#!/usr/bin/env bash
# Names dropped under the ANSI code page 932 (Shift-JIS), as a Japanese user drops them: a
# folder 一覧表 and an extension-less file 時刻表, whose last character's second byte is 0x5C,
# the byte of a backslash, and 時刻表.avi reach the analyzer whole (the stand-in echoes the path
# its C runtime's argv gave it, which is what the real analyzer sees). A file whose Unix name
# holds a double quote, which no Windows name can, reaches the analyzer by its short form.
#   shell_shift_jis_names_test.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
set -euo pipefail
# Wine takes the ANSI code page from the locale's language: ja_JP gives 932, with UTF-8 file
# names (scripts/setup.sh generates the locale; without it Wine would read the Unix names as
# Latin letters).
export LC_ALL=ja_JP.UTF-8
# shellcheck source=shell_session.sh
source "$(dirname "$0")/shell_session.sh"

locale -a 2>/dev/null | grep -qix 'ja_JP.utf8' || fail "the locale ja_JP.UTF-8 is missing (scripts/setup.sh makes it)"
folder="$files_folder/一覧表"
bare="$files_folder/時刻表"
with_extension="$files_folder/時刻表.avi"
mkdir "$folder"
printf 'RIFF' >"$bare"
printf 'RIFF' >"$with_extension"
# Made from the Unix side: Windows cannot make such a name. Its scenario shows that the name
# the analyzer got opens the file.
quoted="$files_folder/say \"hi\".scn"
write_scenario "$quoted" codepage 'out the analyzer opened the quoted name\r\n' cmdline

# The Windows path of a Unix path in code page 932, as the program and the analyzer hold it.
shift_jis_path() { windows_path "$1" | iconv -f UTF-8 -t CP932; }

shell_start
driver set-text "$ID_OPTIONS" "-d" || fail "the driver could not set the options"
drop_and_run "$folder" "$bare" "$with_extension" "$quoted"

expected="[Number Of Files Processed By NVX = 4]"$'\r\n\r\n'"$SEPARATOR"$'\r\n\r\n'
for path in "$folder" "$bare" "$with_extension"; do
  expected+="option=-d path=$(shift_jis_path "$path")"$'\r\n\r\n[NVX Exit Code = 0]\r\n\r\n'
  expected+="$SEPARATOR"$'\r\n\r\n'
done
# The quoted name's run: the analyzer's command line names it by a short form without quotes.
command_line=$(grep -a 'NVX\.EXE -d "' "$log_file" | tr -d '\r') ||
  fail "the Log text has no command line of the quoted name's run"
short_name=${command_line#*NVX.EXE -d \"}
short_name=${short_name%\"}
case $short_name in
  *'"'* | "" | *[![:print:]]*) fail "the quoted name was given as '$short_name'" ;;
esac
[ "${command_line%\"}\"" = "$command_line" ] || fail "the command line does not end in its quote"
expected+="ANSI code page 932"$'\r\n'"the analyzer opened the quoted name"$'\r\n'
expected+="$command_line"$'\r\n\r\n[NVX Exit Code = 0]\r\n\r\n'"$SEPARATOR"$'\r\n\r\n'
expect_bytes "the Log text" "$expected" "$log_file"

shell_exit_by_button
echo "all Shift-JIS name checks passed"
