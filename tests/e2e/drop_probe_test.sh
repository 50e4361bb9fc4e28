#!/usr/bin/env bash
# Proves the end-to-end tools against the drop target probe, from outside as a user would:
# window_driver.exe reads and presses the probe's controls, xdnd_drop.py drops files on it
# through a real XDND drag (names with a blank, Cyrillic names, a folder, a file inside the
# prefix's drive C:), xdotool gives it Ctrl+A, Alt+F4 and frame drags; the probe's log file
# tells what arrived.
#   drop_probe_test.sh BIN_DIR XDND_DROP_PY
# Needs DISPLAY and WINEPREFIX of a bench as scripts/test.sh sets it up (bare Xvfb, Wine's own
# window frames).
set -euo pipefail

bin=$1
drop_tool=$2
: "${DISPLAY:?needs the bench display (run through scripts/test.sh)}"
: "${WINEPREFIX:?needs the bench Wine prefix (run through scripts/test.sh)}"
# shellcheck source=../../scripts/program_window.sh
source "$(dirname "$0")/../../scripts/program_window.sh"
helpers_bin=$bin
helpers_drop_tool=$drop_tool

caption="Nvx drop target probe"
min_width=320  # the probe's own minimum width
work=$(mktemp -d /tmp/nvx-e2e-probe.XXXXXX)
inside_prefix="$WINEPREFIX/drive_c/nvx-e2e-probe-$$"
mkdir -p "$inside_prefix"
log="$work/probe.log"
probe_pid=

stop_probe() {
  if [ -n "$probe_pid" ] && kill -0 "$probe_pid" 2>/dev/null; then
    kill "$probe_pid" 2>/dev/null || true
    wait "$probe_pid" 2>/dev/null || true
  fi
  probe_pid=
}
cleanup() {
  stop_probe
  rm -rf "$work" "$inside_prefix"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -f "$log" ]; then
    echo "--- probe log:" >&2
    cat "$log" >&2
  fi
  exit 1
}

driver() { driver_for "$caption" "$@"; }
drop() { xdnd_drop "$@"; }

start_probe() {
  rm -f "$log"
  wine "$bin/drop_target_probe.exe" "$(windows_path "$log")" "$@" >"$work/probe.out" 2>&1 &
  probe_pid=$!
  driver wait-window 20000 || fail "the probe's window did not appear"
}

# Ends the probe that the driver saw go away and checks that it ended well.
expect_probe_ended() {
  local status=0
  wait "$probe_pid" || status=$?
  probe_pid=
  [ "$status" -eq 0 ] || fail "the probe ended with $status"
  [ "$(tail -n1 "$log")" = "closed" ] || fail "the probe's last log line is not 'closed'"
}

expect_log() {
  local expected=$1
  [ "$(cat "$log")" = "$expected" ] ||
    fail "the log differs; expected:"$'\n'"$expected"
}

# Polls the window's width, which follows a frame drag only once Wine has handled it.
expect_width() {
  local wanted=$1 rect width=0
  for _ in $(seq 1 30); do
    rect=$(driver rect)
    read -r left _ right _ <<<"$rect"
    width=$((right - left))
    [ "$width" -eq "$wanted" ] && return 0
    sleep 0.1
  done
  fail "the window is $width px wide, not $wanted"
}

# A frame drag as a user makes it: press 2 px inside the right edge, move in 20 px steps with
# short pauses, release.
drag_right_edge() {
  local steps=$1 step=$2 rect left top right bottom x y
  rect=$(driver rect)
  read -r left top right bottom <<<"$rect"
  x=$((right - 2))
  y=$(((top + bottom) / 2))
  xdotool mousemove "$x" "$y"
  sleep 0.1
  xdotool mousedown 1
  for _ in $(seq 1 "$steps"); do
    x=$((x + step))
    xdotool mousemove "$x" "$y"
    sleep 0.05
  done
  xdotool mouseup 1
}

# Files with the names users give them, on the Unix side (Z:) and inside the prefix (C:).
plain="$work/plain.txt"
blank="$work/with blank.txt"
cyrillic="$work/кириллица файл.txt"
folder="$work/a folder"
# "%41" stays as it is only when the drag source percent-encodes the "%".
in_c="$inside_prefix/Ёж 100%41.txt"
printf 'a' >"$plain"
printf 'b' >"$blank"
printf 'c' >"$cyrillic"
mkdir "$folder"
printf 'd' >"$in_c"

echo "== the probe appears with Run disabled; a disabled button cannot be pressed"
start_probe
[ "$(driver enabled "$ID_RUN")" = "0" ] || fail "Run is enabled before any drop"
driver wait-enabled "$ID_RUN" 0 0 || fail "wait-enabled does not see Run disabled"
status=0
driver click "$ID_RUN" 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "clicking the disabled Run gave $status, not 1"
status=0
driver text 999 2>/dev/null || status=$?
[ "$status" -eq 4 ] || fail "an unknown control id gave $status, not 4"
status=0
driver_for "$(tr '[:upper:]' '[:lower:]' <<<"$caption")" rect 2>/dev/null ||
  status=$?
[ "$status" -eq 3 ] || fail "a caption in other letter case gave $status, not 3"

echo "== a drop by window title of files with a blank, with Cyrillic names, and a folder"
drop --window-title "$caption" "$plain" "$blank" "$cyrillic" "$folder" ||
  fail "xdnd_drop.py did not finish the drop"
driver wait-enabled "$ID_RUN" 1 5000 || fail "Run was not enabled after the drop"
expect_log "drop 4
file $(windows_path "$plain")
file $(windows_path "$blank")
file $(windows_path "$cyrillic")
file $(windows_path "$folder")"

echo "== the driver reads the output box raw, waits for texts, presses Run, sets a text"
driver wait-text "$ID_OUTPUT" contains "\x64rop 4\r\nfile $(driver_text "$(windows_path "$plain")")\r\n" 0 ||
  fail "wait-text did not find the first lines with their CR LF"
driver text "$ID_OUTPUT" >"$work/text.out"
driver text-to-file "$ID_OUTPUT" "$(windows_path "$work/text.file")"
cmp -s "$work/text.out" "$work/text.file" || fail "text and text-to-file differ"
grep -q $'with blank.txt\r$' "$work/text.out" || fail "the output box text lost its CR LF"
driver click "$ID_RUN" wait-text "$ID_OUTPUT" contains "run" 5000 || fail "Run was not pressed"
driver set-text "$ID_OPTIONS" "-d;-cv" wait-text "$ID_OPTIONS" equals "-d;-cv" 0 || fail "set-text did not set it"
status=0
driver wait-text "$ID_OPTIONS" equals "-d" 200 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "a wait-text that cannot succeed gave $status, not 1"

echo "== a drop at a point inside the output box of a file inside the prefix (drive C:)"
read -r left top right bottom <<<"$(driver control-rect "$ID_OUTPUT")"
: >"$log"
drop --x $(((left + right) / 2)) --y $(((top + bottom) / 2)) "$in_c" ||
  fail "xdnd_drop.py did not finish the drop at a point"
driver wait-text "$ID_OUTPUT" contains "drop 1" 5000 || fail "the second drop did not arrive"
expect_log "drop 1
file $(windows_path "$in_c")"

echo "== a drop where no window takes drops fails"
status=0
drop --x 1270 --y 1010 "$plain" 2>/dev/null || status=$?
[ "$status" -eq 3 ] || fail "a drop on the bare screen gave $status, not 3"

echo "== Ctrl+A in the output box selects its whole text"
read -r left top right bottom <<<"$(driver control-rect "$ID_OUTPUT")"
xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) click 1
sleep 0.2
xdotool key ctrl+a
driver wait-text "$ID_OUTPUT" contains "select-all" 5000 || fail "Ctrl+A did not reach the output box"
length=$(driver text "$ID_OUTPUT" | wc -c)  # one byte a character: the ANSI text of this box
[ "$(driver selection "$ID_OUTPUT")" = "0 $length" ] ||
  fail "the selection is '$(driver selection "$ID_OUTPUT")', not '0 $length'"

echo "== a frame drag sends WM_SIZING; the window keeps its minimum width and grows again"
: >"$log"
drag_right_edge 20 -20
expect_width "$min_width"
grep -q '^sizing 2 ' "$log" || fail "no WM_SIZING for the right edge arrived"
drag_right_edge 5 20
expect_width $((min_width + 100))

echo "== Alt+F4 closes the probe"
xdotool key alt+F4
driver wait-gone 10000 || fail "Alt+F4 did not close the probe"
expect_probe_ended

echo "== a window without WS_EX_ACCEPTFILES refuses a drop; the close command closes it"
start_probe refuse-drops
status=0
drop --window-title "$caption" "$plain" 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "a refused drop gave $status, not 1"
driver close wait-gone 10000 || fail "the close command did not close the probe"
expect_probe_ended
grep -q '^drop' "$log" && fail "the refused drop arrived"

echo "== the Exit button closes the probe"
start_probe
driver click "$ID_EXIT" wait-gone 10000 || fail "Exit did not close the probe"
expect_probe_ended

echo "all end-to-end tool checks passed"
