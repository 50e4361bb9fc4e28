#!/usr/bin/env bash
# NvxShell.exe's window as a user first meets it: its caption and controls, a screenshot of
# it, the "?" help, Ctrl+A, the smallest size a frame drag leaves it, and Alt+F4, which ends
# it with exit code 0 and does not write the settings file.
#   shell_window_test.sh BIN_DIR XDND_DROP_PY ARTIFACT_DIR
set -euo pipefail
# shellcheck source=shell_session.sh
source "$(dirname "$0")/shell_session.sh"

echo "== the window appears with its caption, the first hint and Run disabled"
shell_start  # the driver finds the window by its exact caption only
expect_control_text "$ID_OUTPUT" "Drag-and-drop Nolvex files to here from Windows Explorer ..." \
  "the output box's first text"
expect_control_text "$ID_OPTIONS" "-d;-cv" "the option string without a settings file"
expect_enabled "$ID_RUN" 0 "Run before any drop"
expect_enabled "$ID_EXIT" 1 "Exit"
expect_enabled "$ID_HELP" 1 "the ? button"
click_control "$ID_RUN"  # a click on the disabled Run does nothing
expect_control_text "$ID_OUTPUT" "Drag-and-drop Nolvex files to here from Windows Explorer ..." \
  "the output box after a click on the disabled Run"

echo "== ? shows the analyzer's usage"
click_control "$ID_HELP"
help=$'Stand-in NVX usage:\rNVX.EXE <option> "<file>"\r\n\r\n[NVX Exit Code = 0]\r\n\r\n'
expect_control_text "$ID_OUTPUT" "$help" "the output box after ?"
expect_enabled "$ID_RUN" 0 "Run after ?"

echo "== a screenshot of the window is not blank"
screenshot="$session_artifacts/shell_window.png"
screenshot_window "$screenshot"
read_window_size
shot=$(/usr/bin/identify -format '%w %h %k' "$screenshot") || fail "identify cannot read $screenshot"
read -r shot_width shot_height colours <<<"$shot"
[ "$shot_width $shot_height" = "$window_width $window_height" ] ||
  fail "the screenshot is ${shot_width}x$shot_height, the window ${window_width}x$window_height"
# Caption, frame, buttons, text and the grip: a drawn window has far more than a few colours.
[ "$colours" -gt 16 ] || fail "the screenshot has $colours colours, expected more than 16"
echo "screenshot: $screenshot (${shot_width}x$shot_height, $colours colours)"

echo "== Ctrl+A selects the whole output, from the options box and from the output box"
length=${#help}  # one byte a character: the box's ANSI text
[ "$(driver selection "$ID_OUTPUT")" != "0 $length" ] ||
  fail "the output is all selected before any Ctrl+A: that check could not fail"
click_control "$ID_OPTIONS"
options_selection=$(driver selection "$ID_OPTIONS")
xdotool key ctrl+a
driver wait-text "$ID_OUTPUT" equals "$(driver_text "$help")" 0 >/dev/null ||
  fail "Ctrl+A changed the output box's text"
selection=$(driver selection "$ID_OUTPUT")
[ "$selection" = "0 $length" ] ||
  fail "after Ctrl+A in the options box the output's selection is '$selection', expected '0 $length'"
# Neither the key press nor the character it types reaches the options box: its text and its
# selection stay as they were.
expect_control_text "$ID_OPTIONS" "-d;-cv" "the option string after Ctrl+A"
[ "$(driver selection "$ID_OPTIONS")" = "$options_selection" ] ||
  fail "Ctrl+A changed the options box's selection from '$options_selection' to '$(driver selection "$ID_OPTIONS")'"
click_control "$ID_OUTPUT"
read -r start end <<<"$(driver selection "$ID_OUTPUT")"
[ "$start" = "$end" ] || fail "a click into the output box left '$start $end' selected, expected a caret"
xdotool key ctrl+a
selection=$(driver selection "$ID_OUTPUT")
[ "$selection" = "0 $length" ] ||
  fail "after Ctrl+A in the output box its selection is '$selection', expected '0 $length'"

echo "== a frame drag sizes the window, but not below 72 % of its first width and 40 % of its height"
read_window_size
first_width=$window_width first_height=$window_height
min_width=$(((72 * first_width + 50) / 100))  # rounded half up
min_height=$(((40 * first_height + 50) / 100))
echo "first size ${first_width}x$first_height, smallest ${min_width}x$min_height"
# Each edge: a short drag that the window follows, then a long one that would go far below
# the minimum.
if [ $((first_width - 100)) -le "$min_width" ] || [ $((first_height - 60)) -le "$min_height" ]; then
  fail "the window (${first_width}x$first_height) is too small for the short drags"
fi
drag_frame_edge right 5 -20
expect_window_size $((first_width - 100)) "$first_height" "a drag of the right edge by 100 px"
drag_frame_edge right 25 -20
expect_window_size "$min_width" "$first_height" "a drag of the right edge far to the left"
drag_frame_edge bottom 3 -20
expect_window_size "$min_width" $((first_height - 60)) "a drag of the bottom edge by 60 px"
drag_frame_edge bottom 20 -20
expect_window_size "$min_width" "$min_height" "a drag of the bottom edge far up"
drag_frame_edge right 5 20
expect_window_size $((min_width + 100)) "$min_height" "a drag of the right edge out again"

echo "== Alt+F4 ends the program with exit code 0 and writes no settings file"
shell_close_by_alt_f4
[ ! -e "$program_folder/NvxShell.ini" ] || fail "Alt+F4 wrote NvxShell.ini"
[ -z "$(session_processes)" ] || fail "processes of this test still run: $(session_processes)"

echo "all window checks passed"
