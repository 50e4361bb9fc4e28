#!/usr/bin/env bash
# The settings file NvxShell.ini beside NvxShell.exe, over several starts of the program in
# one folder: Alt+F4 and the caption's close box never write it, Exit writes the typed option string and CR LF as its
# whole content, and the next start shows that string again.
# Then where it cannot be written: copies of the program in folders that cannot be written
# (chattr +i as root, as Program Files is for a standard user; chmod a-w otherwise) keep their
# options in this user's copies in the Wine prefix, one for each folder, which the next start
# reads and a later Exit that saves beside the program removes; a read-only NvxShell.ini stays
# as it is. And NvxShell.ini a symbolic link (made with ln -s): Exit writes its target, in
# place where the target's folder cannot be written, and the link stays a link.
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

# This user's copies of settings files: %LOCALAPPDATA%\Nolvex Analyzer in the prefix.
local_app_data=$(wine cmd.exe /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r\n')
case $local_app_data in
  C:\\*) ;;
  *) fail "Wine names no local application-data folder on drive C: ('$local_app_data')" ;;
esac
local_app_data=${local_app_data#C:\\}
users_copies="$WINEPREFIX/drive_c/${local_app_data//\\//}/Nolvex Analyzer"
users_copies_now() { find "$users_copies" -mindepth 1 -maxdepth 1 -printf '%f\n' 2>/dev/null || true; }
users_copies_at_start=$(users_copies_now)

# The users' copies that this test made, one a line.
new_users_copies() {
  comm -13 <(echo "$users_copies_at_start" | sort) <(users_copies_now | sort) | grep -v '^$' || true
}

# Folders that no one can write while the test runs, all inside locked_base: chattr +i as root
# (whom no permission stops), read and execute only otherwise. They are made writable again
# however the test ends, before the session removes its folders; what a killed run (a
# time-out) left locked goes first.
for stale in "$session_artifacts"/settings\ test.*; do
  [ -d "$stale" ] || continue
  if [ "$(id -u)" -eq 0 ]; then chattr -R -i "$stale" 2>/dev/null || true; fi
  chmod -R u+w "$stale" 2>/dev/null || true
  rm -rf "$stale"
done
locked_base=$(mktemp -d "$session_artifacts/settings test.XXXXXX")
locked_folders=()
lock_folder() {
  local folder=$1
  locked_folders+=("$folder")
  if [ "$(id -u)" -eq 0 ]; then
    chattr +i "$folder" || fail "chattr +i $folder failed (its file system keeps no such flag?)"
  else
    chmod a-w "$folder"
  fi
  if touch "$folder/probe" 2>/dev/null; then
    rm -f "$folder/probe"
    fail "$folder can still be written"
  fi
}
unlock_folder() {
  if [ "$(id -u)" -eq 0 ]; then
    chattr -i "$1" 2>/dev/null || true
  else
    chmod u+w "$1" 2>/dev/null || true
  fi
}
settings_test_end() {
  local folder copy
  for folder in "${locked_folders[@]}"; do
    unlock_folder "$folder"
  done
  session_end
  # The last click was on Exit; the pointer goes where the next test's window will not be
  # (the window tests' key tests of the output box never get quiet while it rests on it).
  xdotool mousemove 0 0 2>/dev/null || true
  while read -r copy; do
    [ -z "$copy" ] || rm -f "$users_copies/$copy"
  done < <(new_users_copies)
  rm -rf "$locked_base"
}
trap settings_test_end EXIT

# The files of a folder, on one line.
files_of() { (cd "$1" && find . -mindepth 1 -printf '%P\n' | sort | tr '\n' ' '); }
expect_files() {
  local folder=$1 seen
  shift
  seen=$(files_of "$folder")
  [ "$seen" = "$(printf '%s\n' "$@" | sort | tr '\n' ' ')" ] ||
    fail "$folder holds: $seen; expected: $*"
}
expect_users_copies() {
  local seen
  seen=$(new_users_copies | tr '\n' ' ')
  [ "$seen" = "$*" ] || fail "the users' copies made by this test: '$seen'; expected: '$*'"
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
expect_users_copies ""

echo "== in a folder that cannot be written, Exit keeps the options in this user's copy"
locked="$locked_base/locked program"
mkdir "$locked"
cp "$session_bin/NvxShell.exe" "$session_bin/NVX.EXE" "$locked/"
lock_folder "$locked"
shell_start_program "$locked/NvxShell.exe"
expect_control_text "$ID_OPTIONS" "-d;-cv" "the option string of a new copy"
type_into_options ";-locked"
shell_exit_by_button
expect_files "$locked" NVX.EXE NvxShell.exe
first_copy=$(new_users_copies)
[ "$(echo "$first_copy" | grep -c .)" -eq 1 ] || fail "Exit made no user's copy, or more than one"
expect_bytes "the user's copy after Exit" $'-d;-cv;-locked\r\n' "$users_copies/$first_copy"
echo "the user's copy: $first_copy"

echo "== the next start reads the options from the user's copy"
shell_start_program "$locked/NvxShell.exe"
expect_control_text "$ID_OPTIONS" "-d;-cv;-locked" "the option string from the user's copy"
shell_close_by_alt_f4

echo "== a second copy in another folder that cannot be written keeps its options apart"
locked_too="$locked_base/another locked program"
mkdir "$locked_too"
cp "$session_bin/NvxShell.exe" "$session_bin/NVX.EXE" "$locked_too/"
lock_folder "$locked_too"
shell_start_program "$locked_too/NvxShell.exe"
expect_control_text "$ID_OPTIONS" "-d;-cv" "the second copy's option string"
type_into_options ";-second"
shell_exit_by_button
# (|| true: a grep that finds nothing must reach the check below, not end the script)
second_copy=$(new_users_copies | grep -vxF "$first_copy" || true)
expect_users_copies "$(printf '%s\n' "$first_copy" "$second_copy" | sort | tr '\n' ' ')"
expect_bytes "the second user's copy" $'-d;-cv;-second\r\n' "$users_copies/$second_copy"
expect_bytes "the first user's copy" $'-d;-cv;-locked\r\n' "$users_copies/$first_copy"

echo "== once the folder can be written, Exit saves beside the program and removes its copy"
unlock_folder "$locked"
shell_start_program "$locked/NvxShell.exe"
expect_control_text "$ID_OPTIONS" "-d;-cv;-locked" "the option string from the user's copy"
type_into_options ";-back"
shell_exit_by_button
expect_files "$locked" NVX.EXE NvxShell.exe NvxShell.ini
expect_bytes "NvxShell.ini beside the copy" $'-d;-cv;-locked;-back\r\n' "$locked/NvxShell.ini"
expect_users_copies "$second_copy "

echo "== a read-only NvxShell.ini stays as it is; the options go to the user's copy"
chmod a-w "$settings"
shell_start_program "$program_folder/NvxShell.exe"
expect_control_text "$ID_OPTIONS" "-d;-cv;-full x" "the option string from a read-only file"
type_into_options ";-ro"
shell_exit_by_button
expect_bytes "the read-only NvxShell.ini after Exit" $'-d;-cv;-full x\r\n' "$settings"
[ "$(stat -c %a "$settings")" = 444 ] ||
  fail "NvxShell.ini is no longer read-only: mode $(stat -c %a "$settings")"
expect_program_folder NVX.EXE NvxShell.exe NvxShell.ini
ro_copy=$(new_users_copies | grep -vxF "$second_copy" || true)
[ -n "$ro_copy" ] || fail "Exit made no user's copy for the read-only NvxShell.ini"
expect_bytes "the user's copy beside a read-only file" $'-d;-cv;-full x;-ro\r\n' \
  "$users_copies/$ro_copy"
shell_start_program "$program_folder/NvxShell.exe"
expect_control_text "$ID_OPTIONS" "-d;-cv;-full x;-ro" "the option string from the user's copy"
shell_close_by_alt_f4

echo "== NvxShell.ini a symbolic link: Exit writes its target, the link stays, the copy goes"
elsewhere="$locked_base/settings elsewhere"
mkdir "$elsewhere"
target="$elsewhere/real settings.ini"
printf -- '-linked\r\n' >"$target"
rm -f "$settings"
ln -s "$target" "$settings"
shell_start_program "$program_folder/NvxShell.exe"
# The user's copy from the read-only file is still there, and wins.
expect_control_text "$ID_OPTIONS" "-d;-cv;-full x;-ro" "the option string from the user's copy"
type_into_options ";-link"
shell_exit_by_button
[ -L "$settings" ] || fail "NvxShell.ini is no longer a symbolic link"
[ "$(readlink "$settings")" = "$target" ] ||
  fail "NvxShell.ini leads elsewhere now: $(readlink "$settings")"
expect_bytes "the link's target after Exit" $'-d;-cv;-full x;-ro;-link\r\n' "$target"
expect_files "$elsewhere" "real settings.ini"
expect_program_folder NVX.EXE NvxShell.exe NvxShell.ini
expect_users_copies "$second_copy "

echo "== a link whose target's folder cannot be written: Exit writes the target in place"
lock_folder "$elsewhere"
shell_start_program "$program_folder/NvxShell.exe"
expect_control_text "$ID_OPTIONS" "-d;-cv;-full x;-ro;-link" "the option string through the link"
type_into_options ";-in place"
shell_exit_by_button
[ -L "$settings" ] || fail "NvxShell.ini is no longer a symbolic link"
expect_bytes "the link's target after Exit" $'-d;-cv;-full x;-ro;-link;-in place\r\n' "$target"
expect_users_copies "$second_copy "
unlock_folder "$elsewhere"

echo "== a link to a read-only target: link and target stay, the options go to the user's copy"
chmod a-w "$target"
shell_start_program "$program_folder/NvxShell.exe"
type_into_options ";-kept"
shell_exit_by_button
[ -L "$settings" ] || fail "NvxShell.ini is no longer a symbolic link"
expect_bytes "the read-only target after Exit" $'-d;-cv;-full x;-ro;-link;-in place\r\n' "$target"
link_copy=$(new_users_copies | grep -vxF "$second_copy" || true)
[ "$link_copy" = "$ro_copy" ] || fail "the copy for NvxShell.ini is '$link_copy', was '$ro_copy'"
expect_bytes "the user's copy beside a read-only target" \
  $'-d;-cv;-full x;-ro;-link;-in place;-kept\r\n' "$users_copies/$link_copy"
chmod u+w "$target"

echo "all settings file checks passed"
