# shellcheck shell=bash
# Sourced by the end-to-end tests of NvxShell.exe. A test starts the real program under Wine
# in a fresh folder whose name has a blank, with the tests' stand-in NVX.EXE beside it, and
# drives it from outside only, as a user would: window_driver.exe reads the controls,
# xdnd_drop.py drops files through a real XDND drag, xdotool clicks, types and drags the frame.
#   source shell_session.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
# Every wait is bounded, and a failure says what was expected and what was seen. Whatever
# way a test ends, the program is closed by Exit when it still runs (killed by its pid only if
# it does not end then), an analyzer whose pid file the test tracks is ended by its Windows
# process id, and the session's folder is removed.
# Needs DISPLAY and WINEPREFIX of a bench as scripts/test.sh sets it up (bare Xvfb, Wine's own
# window frames).

session_bin=$1
session_drop_tool=$2
# shellcheck disable=SC2034  # for the tests that source this file (where their outputs go)
session_artifacts=$3
: "${DISPLAY:?needs the bench display (run through scripts/test.sh)}"
: "${WINEPREFIX:?needs the bench Wine prefix (run through scripts/test.sh)}"
# shellcheck source=../../scripts/program_window.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/program_window.sh"
helpers_bin=$session_bin
helpers_drop_tool=$session_drop_tool

# The line between the files of the Log text: 80 '='.
SEPARATOR=$(printf '%80s' '' | tr ' ' '=')
# shellcheck disable=SC2034  # for the tests that source this file
readonly SEPARATOR
# How long the program may take to show its window, and to end once told to.
readonly START_MS=30000 END_SECONDS=10

session_work=$(mktemp -d "${TMPDIR:-/tmp}/nvx e2e shell.XXXXXX")
program_folder="$session_work/program folder"
files_folder="$session_work/media files"
mkdir "$program_folder" "$files_folder"
cp "$session_bin/NvxShell.exe" "$session_bin/NVX.EXE" "$program_folder/"
# The program's process: the wine process that shell_start starts is the Windows program.
shell_pid=
# Pid files that analyzers of this session write (the stand-in's pidfile verb).
session_pid_files=()

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$session_work/wine.out" ]; then
    echo "--- what NvxShell.exe wrote to its terminal:" >&2
    tail -n 20 "$session_work/wine.out" >&2
  fi
  exit 1
}

# The analyzer that writes this pid file counts as one of the session's processes.
session_track_pid_file() {
  session_pid_files+=("$1")
}

# The session's processes that still run, one a line: the program, by the pid of the process
# that shell_start started, and the analyzers, by the Windows ids in their pid files.
session_processes() {
  local file pid
  if [ -n "$shell_pid" ] && kill -0 "$shell_pid" 2>/dev/null; then
    echo "NvxShell.exe (pid $shell_pid)"
  fi
  for file in "${session_pid_files[@]}"; do
    pid=$(cat "$file" 2>/dev/null) || continue
    if [ -n "$pid" ] && windows_process_runs "$pid"; then
      echo "NVX.EXE (Windows process $pid)"
    fi
  done
}

# Writes the scenario $hang of an analyzer that writes its Windows process id into $pid_file
# and then never ends by itself; the session tracks that pid file.
session_hanging_analyzer() {
  pid_file="$files_folder/analyzer.pid"
  hang="$files_folder/never ends.scn"
  write_scenario "$hang" "pidfile $(windows_path "$pid_file")" "hang"
  session_track_pid_file "$pid_file"
}

# Prints the Windows process id that an analyzer wrote into this pid file (the stand-in's
# pidfile verb), once it is there; fails after 15 s.
session_wait_pid() {
  local file=$1
  for _ in $(seq 1 150); do
    if [ -s "$file" ]; then
      cat "$file"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Starts NvxShell.exe from the program folder, from another current folder (the session's
# own, $session_work), with the arguments given, and waits for its window.
# shellcheck disable=SC2120  # most tests start it without arguments
shell_start() {
  shell_start_program "$program_folder/NvxShell.exe" "$@"
}

# The same for another copy of the program, EXE, and the arguments given.
shell_start_program() {
  local exe=$1
  shift
  [ -z "$shell_pid" ] || fail "shell_start: the program still runs"
  (cd "$session_work" && exec wine "$exe" "$@") >>"$session_work/wine.out" 2>&1 </dev/null &
  shell_pid=$!
  if ! driver wait-window "$START_MS"; then
    kill -0 "$shell_pid" 2>/dev/null || fail "${exe##*/} ended before its window appeared"
    fail "no window captioned '$CAPTION' appeared within $START_MS ms"
  fi
}

# Waits, bounded, for the program's process to end; its exit status goes to shell_status.
shell_wait_exit() {
  local tenths=$((END_SECONDS * 10))
  while kill -0 "$shell_pid" 2>/dev/null; do
    tenths=$((tenths - 1))
    [ "$tenths" -gt 0 ] || return 1
    sleep 0.1
  done
  shell_status=0
  wait "$shell_pid" || shell_status=$?
  shell_pid=
}

# After the user closed the window ($1 says how): the window goes, and the process ends with
# exit code 0.
shell_expect_end() {
  local how=$1
  driver wait-gone $((END_SECONDS * 1000)) ||
    fail "the window is still there $END_SECONDS s after $how"
  shell_wait_exit || fail "the window went, but NvxShell.exe still runs $END_SECONDS s after $how"
  [ "$shell_status" -eq 0 ] ||
    fail "NvxShell.exe ended with exit status $shell_status after $how, expected 0"
}

# Sets rect_left, rect_top, rect_right and rect_bottom (screen pixels) from the driver's
# "rect" or "control-rect ID".
read_rect() {
  local rect
  rect=$(driver "$@") || fail "the driver could not tell the $*"
  read -r rect_left rect_top rect_right rect_bottom <<<"$rect"
}

# A left click in the middle of a control, as a user presses a button or enters a box.
click_control() {
  read_rect control-rect "$1"
  xdotool mousemove $(((rect_left + rect_right) / 2)) $(((rect_top + rect_bottom) / 2)) click 1
  sleep 0.2
}

shell_exit_by_button() {
  click_control "$ID_EXIT"
  shell_expect_end "a click on Exit"
}

# Alt+F4 goes to the window with the keyboard focus; without a window manager a click gives
# it that focus.
shell_close_by_alt_f4() {
  click_control "$ID_OUTPUT"
  xdotool key alt+F4
  shell_expect_end "Alt+F4"
}

# A click on the close box that Wine draws at the right end of the caption (its frame and
# caption metrics put the box's middle 15 px from the window's right and 12 px below its top).
shell_close_by_close_box() {
  read_rect rect
  xdotool mousemove $((rect_right - 15)) $((rect_top + 12)) click 1
  shell_expect_end "a click on the caption's close box"
}

# Types at the end of the options box's text.
type_into_options() {
  click_control "$ID_OPTIONS"
  xdotool key End
  xdotool type --delay 30 -- "$1"
}

drop() {
  drop_on_window "$@" || fail "xdnd_drop.py did not finish the drop of: $*"
}

# Drops the files, presses Run and waits, bounded, for the batch's Log text; reads it into the
# file that log_file names, and shows it.
drop_and_run() {
  drop "$@"
  expect_enabled "$ID_RUN" 1 "Run after the drop"
  click_control "$ID_RUN"
  driver wait-text "$ID_OUTPUT" contains "[Number Of Files Processed By NVX = $#]" 30000 \
    >/dev/null || fail "the batch's Log text did not appear"
  read_control_text "$ID_OUTPUT"
  log_file=$(control_file "$ID_OUTPUT")
  echo "--- the Log text:"
  cat -A "$log_file"
}

# Writes a scenario file for the stand-in analyzer: "#scenario", then one verb a line.
write_scenario() {
  local path=$1
  shift
  printf '#scenario\r\n' >"$path"
  printf '%s\r\n' "$@" >>"$path"
}

# Compares a file's bytes with the expected ones; on a difference shows where and both texts
# with their line ends made visible (^M is CR, $ the line's end).
expect_bytes() {
  local what=$1 expected=$2 seen=$3
  printf '%s' "$expected" >"$session_work/expected.bin"
  if ! cmp "$session_work/expected.bin" "$seen" >"$session_work/cmp.out" 2>&1; then
    {
      echo "$what differs from what was expected: $(cat "$session_work/cmp.out")"
      echo "--- expected:"
      cat -A "$session_work/expected.bin" | head -n 80
      echo "--- seen:"
      cat -A "$seen" | head -n 80
    } >&2
    fail "$what is not as expected"
  fi
}

# Reads a control's raw text into the file that control_file names.
read_control_text() {
  driver text-to-file "$1" "$(windows_path "$(control_file "$1")")" ||
    fail "the driver could not read control $1's text"
}
control_file() { printf '%s' "$session_work/control-$1.txt"; }

# Waits up to 5 s for the text, then compares it byte for byte.
expect_control_text() {
  local id=$1 expected=$2 what=$3
  driver wait-text "$id" equals "$(driver_text "$expected")" 5000 >/dev/null 2>&1 || true
  read_control_text "$id"
  expect_bytes "$what" "$expected" "$(control_file "$id")"
}

expect_enabled() {
  local id=$1 wanted=$2 what=$3
  driver wait-enabled "$id" "$wanted" 5000 2>/dev/null ||
    fail "$what: enabled is $(driver enabled "$id"), expected $wanted"
}

# Sets window_width and window_height: the window's, frame and caption included.
read_window_size() {
  read_rect rect
  window_width=$((rect_right - rect_left))
  window_height=$((rect_bottom - rect_top))
}

# A frame sizing follows a drag only once Wine has handled it: polled for up to 3 s.
expect_window_size() {
  local width=$1 height=$2 what=$3
  for _ in $(seq 1 30); do
    read_window_size
    [ "$window_width" -eq "$width" ] && [ "$window_height" -eq "$height" ] && return 0
    sleep 0.1
  done
  fail "$what: the window is ${window_width}x$window_height, expected ${width}x$height"
}

# A frame drag as a user makes it: press 2 px inside the right or the bottom edge, move in
# STEPS steps of STEP px (negative: inwards) with short pauses, release.
drag_frame_edge() {
  local edge=$1 steps=$2 step=$3 x y dx=0 dy=0
  read_rect rect
  case $edge in
    right) x=$((rect_right - 2)) y=$(((rect_top + rect_bottom) / 2)) dx=$step ;;
    bottom) x=$(((rect_left + rect_right) / 2)) y=$((rect_bottom - 2)) dy=$step ;;
    *) fail "drag_frame_edge: no edge '$edge'" ;;
  esac
  xdotool mousemove "$x" "$y"
  sleep 0.1
  xdotool mousedown 1
  for _ in $(seq 1 "$steps"); do
    x=$((x + dx)) y=$((y + dy))
    xdotool mousemove "$x" "$y"
    sleep 0.05
  done
  xdotool mouseup 1
}

# The window as the screen shows it, cropped from the whole display, as a PNG.
screenshot_window() {
  local png=$1
  read_rect rect
  /usr/bin/import -window root \
    -crop "$((rect_right - rect_left))x$((rect_bottom - rect_top))+$rect_left+$rect_top" \
    +repage "$png" || fail "import could not take a screenshot"
}

session_end() {
  if [ -n "$shell_pid" ]; then
    # A test that failed half-way: Exit as a user would, and only then force it.
    driver click "$ID_EXIT" >/dev/null 2>&1 || true
    if ! shell_wait_exit; then
      kill "$shell_pid" 2>/dev/null || true
      wait "$shell_pid" 2>/dev/null || true
      shell_pid=
    fi
  fi
  local file pid
  for file in "${session_pid_files[@]}"; do
    pid=$(cat "$file" 2>/dev/null) || continue
    [ -z "$pid" ] || end_windows_process "$pid"
  done
  rm -rf "$session_work"
}
trap session_end EXIT
