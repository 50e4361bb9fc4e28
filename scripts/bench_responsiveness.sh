#!/usr/bin/env bash
# Measures how the window answers while it works, from outside as a user meets it, and prints
# the figures. Builds like scripts/test.sh, starts a Wine bench, copies NvxShell.exe and the
# tests' stand-in NVX.EXE into a fresh folder and runs it:
#  - start to window shown: NvxShell.exe against the same dialog with the same six controls
#    and nothing else (minimal_dialog.exe), both started by start_to_shown.exe with
#    CreateProcessA, median over several starts each;
#  - WM_NULL round trips from a second process every 10 ms (round_trip_probe.exe), first with
#    the window idle, then during a batch: FILES dropped scenario files, each making the
#    stand-in write MB megabytes in 4 KiB writes, with the one option "-d" (one run a file),
#    from Run until the finished Log text shows;
#  - the finished Log text shown: for each case one dropped scenario file makes the stand-in
#    write a large output (many lines, tabbed lines, one long line), and from Run until the
#    box shows the finished Log text the longest time the window did not answer a WM_NULL,
#    then the program's peak memory read from outside, each against its goal, what stays
#    once it shows, the longest time it did not answer when a click into the box and Ctrl+End
#    took it to the text's end, and the peak while another process reads the text back,
#    beside the same for a plain edit control that holds the same text (minimal_dialog.exe
#    given the text, for outputs of short lines up to 32 MB: a plain edit control lays out
#    more, or a long line, for minutes). A case is given up after DISPLAY_LIMIT_S seconds (default 360) and the program
#    killed. A probe that did not start within 30 s (a loaded machine) is started again, up to
#    three times, and said so.
# NVX_BENCH_PROGRAM=path names another NvxShell.exe to measure (an earlier build, say).
#   scripts/bench_responsiveness.sh [FILES [MB]]     (defaults: 4 files, 50 MB)
#   scripts/bench_responsiveness.sh display [CASE...]  only the display cases (all by default:
#                                                    tabbed-880k lines-20m lines-100m lines-200m
#                                                    lines-300m runs10-10m oem-line-20m line-100k
#                                                    line-300k line-5m
#                                                    solid-300k flags-58-64k flags-198-16k
#                                                    flags-198-64k tabs98-64k a-tab-2k-60k
#                                                    tabs2046-line-8k columns5-180-60k
#                                                    mixed-6m)
# (runs10-10m is ten files of 10 MB in 4 KiB writes, one run each; oem-line-20m one line of
# 20 MB of OEM letters, all of it converted to the ANSI code page; the line-* cases are a hex
# dump's blank-separated bytes, solid-300k a line without blanks;
# the flags-*, tabs*, a-tab-* and columns5-* cases are tables with tabs: 58- and 198-byte lines
# of 0/1 flags, 98 tabs a line, "a<TAB>" in 2 KB lines, 2046 tabs in one line, 5-digit columns;
# mixed-6m is lines, a long line and a table in one output)
# Each long step prints a line as it begins and as it ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# A relative NVX_BUILD_DIR is taken from where the command was given, here and in the
# scripts this one calls, whatever folder they work in.
if [ -n "${NVX_BUILD_DIR:-}" ]; then
  NVX_BUILD_DIR=$(realpath -m -- "$NVX_BUILD_DIR")
  export NVX_BUILD_DIR
fi
build=${NVX_BUILD_DIR:-$root/build}
# shellcheck source=steps.sh
source "$root/scripts/steps.sh"
usage() {
  echo "usage: scripts/bench_responsiveness.sh [FILES [MB]]  (FILES files of MB megabytes each," \
    "4 and 50 by default)" >&2
  echo "       scripts/bench_responsiveness.sh display [CASE...]  (only the display cases)" >&2
}
case ${1:-} in -h | --help | -\?) usage; exit 0 ;; esac
only_display=
if [ "${1:-}" = display ]; then
  only_display=1
  shift
  display_cases=("$@")
else
  display_cases=()
fi
files=${1:-4}
megabytes=${2:-50}
# Wrong numbers are a mistake, said before anything is built.
if [ -z "$only_display" ] && { (($# > 2)) || ! [[ $files =~ ^[1-9][0-9]*$ && $megabytes =~ ^[1-9][0-9]*$ ]]; }; then
  echo "bench_responsiveness.sh: FILES and MB are whole numbers from 1, not '$*'" >&2
  usage
  exit 2
fi
[ -n "$only_display" ] && files=0
display_limit_s=${DISPLAY_LIMIT_S:-360}
goal_stall_ms=1000
goal_memory_ratio=3
goal_stays_ratio=2
memory_judged_from=$((10 * 1048576))
# A plain edit control lays a larger text, or a long line, out for minutes under Wine: it is
# set beside the program for the cases of short lines up to 32 MB.
plain_edit_up_to=$((32 * 1048576))
starts=10
idle_ms=5000
batch_limit_ms=600000
# shellcheck source=program_window.sh
source "$root/scripts/program_window.sh"
caption=$CAPTION
baseline_caption="Nvx minimal dialog"
goal_p99_ms=50

"$root/scripts/build.sh" >/dev/null

work=$(mktemp -d /tmp/nvx-bench-responsiveness.XXXXXX)
# The bench's own copies, so that a build during a long run changes nothing here.
bin=$work/bin
mkdir -p "$bin"
cp "$build/bin/"{NvxShell.exe,NVX.EXE,minimal_dialog.exe,window_driver.exe,round_trip_probe.exe,start_to_shown.exe} "$bin/"
if [ -n "${NVX_BENCH_PROGRAM:-}" ]; then
  cp "$NVX_BENCH_PROGRAM" "$bin/NvxShell.exe"
fi
shell_pid=
kill_shell() {
  if [ -n "$shell_pid" ] && kill -0 "$shell_pid" 2>/dev/null; then
    kill "$shell_pid" 2>/dev/null || true
    wait "$shell_pid" 2>/dev/null || true
  fi
  shell_pid=
}
cleanup() {
  kill_shell
  wine_env_stop
  rm -rf "$work"
}
source "$root/scripts/wine_env.sh"
trap cleanup EXIT
wine_env_start "$build" bench

fail() {
  echo "bench_responsiveness: $*" >&2
  exit 1
}
helpers_bin=$bin

app=$work/app
mkdir -p "$app" "$work/data"
cp "$bin/NvxShell.exe" "$bin/NVX.EXE" "$bin/minimal_dialog.exe" "$app/"
dropped=()
for i in $(seq 1 "$files"); do
  scenario="$work/data/heavy $i.nvx"
  printf '#scenario\r\nfill %d 4096\r\n' $((megabytes * 1024 * 1024)) >"$scenario"
  dropped+=("$scenario")
done

# One labelled line of a probe's output, without its label.
figure() { tr -d '\r' <"$work/$1.out" | sed -n "s/^$2: //p"; }

# The display cases: name, the stand-in's scenario lines.
declare -A case_scenario=(
  [tabbed-880k]=$'repeat 20000 Format\\t: MPEG-4\\tProfile\\t: Base\\tSize\\t: 12 KB\\r\\n'
  [lines-20m]="fill $((20 * 1048576)) 65536"
  [lines-100m]="fill $((100 * 1048576)) 65536"
  [lines-200m]="fill $((200 * 1048576)) 65536"
  [lines-300m]="fill $((300 * 1048576)) 65536"
  [line-100k]='repeat 34133 A7 '
  [line-300k]='repeat 102400 A7 '
  [line-5m]='repeat 1747626 A7 '
  [solid-300k]='repeat 19200 0123456789ABCDEF'
  [runs10-10m]="fill $((10 * 1048576)) 4096"
  [oem-line-20m]='repeat 6990506 \x81\x82\xE1'
)
# How many files a case drops (one unless said), each a run of its scenario.
declare -A case_files=([runs10-10m]=10)
# The cases of short lines, whose text a plain edit control takes in reasonable time.
declare -A case_short_lines=([lines-20m]=1 [lines-100m]=1 [lines-200m]=1 [lines-300m]=1
  [runs10-10m]=1)
# What the analyzer writes in each case; the Log text adds about 250 bytes.
declare -A case_bytes=(
  [tabbed-880k]=$((20000 * 45)) [lines-20m]=$((20 * 1048576)) [lines-100m]=$((100 * 1048576))
  [lines-200m]=$((200 * 1048576))
  [lines-300m]=$((300 * 1048576)) [line-100k]=$((34133 * 3)) [line-300k]=$((102400 * 3))
  [line-5m]=$((1747626 * 3)) [solid-300k]=$((19200 * 16)) [runs10-10m]=$((10 * 10 * 1048576))
  [oem-line-20m]=$((6990506 * 3))
)
# Tables with tabs, which the edit control lays out far more slowly than plain lines: NAME,
# the line (with the stand-in's escapes \t, \r and \n, one byte each) repeated for about
# so many bytes.
tab_case() {
  local name=$1 line=$2 bytes=$3
  local line_bytes=$((${#line} - $(grep -o '\\[trn]' <<<"$line" | wc -l)))
  local count=$(((bytes + line_bytes - 1) / line_bytes))
  case_scenario[$name]="repeat $count $line"
  case_bytes[$name]=$((count * line_bytes))
}
repeated() {
  local piece=$1 times=$2 text=
  for _ in $(seq 1 "$times"); do text+=$piece; done
  printf '%s' "$text"
}
tab_case flags-58-64k "$(repeated '0\t1\t' 14)\r\n" 65536
tab_case flags-198-16k "$(repeated '0\t1\t' 49)\r\n" 16384
tab_case flags-198-64k "$(repeated '0\t1\t' 49)\r\n" 65536
tab_case tabs98-64k "$(repeated '\t' 98)x\r\n" 65536
tab_case a-tab-2k-60k "$(repeated 'a\t' 1023)\r\n" 61440
tab_case tabs2046-line-8k "$(repeated 'abc\t' 2046)" 8184
tab_case columns5-180-60k "$(repeated '12345\t' 29)6789\r\n" 61440
# Mixed: 5 MB of lines, a 300 KB hex dump line, then a table of flags.
case_scenario[mixed-6m]="fill $((5 * 1048576)) 65536"$'\r\n'"repeat 102400 A7 "$'\r\n''out \r\n'$'\r\n'"${case_scenario[flags-58-64k]}"
case_bytes[mixed-6m]=$((5 * 1048576 + 102400 * 3 + 2 + ${case_bytes[flags-58-64k]}))
all_display_cases=(tabbed-880k lines-20m lines-100m lines-200m lines-300m runs10-10m oem-line-20m line-100k line-300k line-5m
  solid-300k flags-58-64k flags-198-16k flags-198-64k tabs98-64k a-tab-2k-60k tabs2046-line-8k
  columns5-180-60k mixed-6m)
[ "${#display_cases[@]}" -gt 0 ] || display_cases=("${all_display_cases[@]}")
display_lines=()
probe_retries=()

# Starts round_trip_probe.exe "between" in the background (probe_pid), with its output in
# $work/NAME.out and .err, and waits until it watches. One that does not within 30 s (under
# load a Wine program's start can take that long) is ended and started again, up to three
# times, and said so (probe_retries). Returns 1 when none started.
start_between_probe() {
  local name=$1 limit_ms=$2 what=$3 attempt
  for attempt in 1 2 3; do
    wine "$bin/round_trip_probe.exe" "$caption" between "$ID_OUTPUT" "Processing " \
      "[Number Of Files Processed By NVX" "$limit_ms" >"$work/$name.out" 2>"$work/$name.err" &
    probe_pid=$!
    for _ in $(seq 1 600); do
      grep -q watching "$work/$name.err" 2>/dev/null && return 0
      kill -0 "$probe_pid" 2>/dev/null || break
      sleep 0.05
    done
    kill "$probe_pid" 2>/dev/null || true
    wait "$probe_pid" 2>/dev/null || true
    probe_retries+=("$what, attempt $attempt of 3: $(tail -n1 "$work/$name.err" 2>/dev/null || true)")
    if [ "$attempt" -lt 3 ]; then
      echo "bench: the $what probe did not start (attempt $attempt of 3); starting it again" >&2
    fi
  done
  return 1
}

# The plain edit control's figures for a text, working sets in MB: the peak of
# minimal_dialog.exe without a text (measured once); of a fresh one given FILE, its peak and
# what it holds once it shows the text; its peak once another process has read the text back.
# Taking a text costs a plain edit control more than its read-back: its peak is set back to
# what it holds before the read-back (Linux's clear_refs of the Wine process, whose VmHWM is
# Wine's peak working set), RESET 1; 0 where that could not be done, and the peak is that of
# taking the text too. Prints "IDLE HOLDING_PEAK HOLDING READ_BACK RESET", or nothing.
plain_edit_figures() {
  local file=$1 holding_peak holding read_peak plain_idle reset=0
  plain_idle=$(cat "$work/plain-idle.mb" 2>/dev/null || true)
  if [ -z "$plain_idle" ]; then
    (cd "$app" && exec wine ./minimal_dialog.exe) >/dev/null 2>&1 &
    local idle_pid=$!
    driver_for "$baseline_caption" wait-window 60000 >/dev/null 2>&1 &&
      wine "$bin/round_trip_probe.exe" "$baseline_caption" for 10 >"$work/plain-idle.out" 2>/dev/null &&
      plain_idle=$(figure plain-idle "peak memory" | working_set_of) &&
      echo "$plain_idle" >"$work/plain-idle.mb"
    driver_for "$baseline_caption" close wait-gone 60000 >/dev/null 2>&1 || kill "$idle_pid" 2>/dev/null || true
    wait "$idle_pid" 2>/dev/null || true
  fi
  (cd "$app" && exec wine ./minimal_dialog.exe "$(windows_path "$file")") >/dev/null 2>&1 &
  local plain_pid=$!
  if driver_for "$baseline_caption" wait-window 600000 >/dev/null 2>&1 &&
    wine "$bin/round_trip_probe.exe" "$baseline_caption" for 10 >"$work/plain-holding.out" 2>/dev/null; then
    holding_peak=$(figure plain-holding "peak memory" | working_set_of)
    holding=$(figure plain-holding "memory now" | working_set_of)
    if grep -qa minimal_dialog "/proc/$plain_pid/cmdline" 2>/dev/null &&
      echo 5 2>/dev/null >"/proc/$plain_pid/clear_refs"; then
      reset=1
    fi
    driver_for "$baseline_caption" text-to-file "$ID_OUTPUT" "$(windows_path "$work/plain.log")" >/dev/null 2>&1 || true
    if cmp -s "$file" "$work/plain.log" &&
      wine "$bin/round_trip_probe.exe" "$baseline_caption" for 10 >"$work/plain-read.out" 2>/dev/null; then
      read_peak=$(figure plain-read "peak memory" | working_set_of)
    fi
  fi
  driver_for "$baseline_caption" close wait-gone 60000 >/dev/null 2>&1 || kill "$plain_pid" 2>/dev/null || true
  wait "$plain_pid" 2>/dev/null || true
  [[ ${holding_peak:-} =~ ^[0-9.]+$ && ${holding:-} =~ ^[0-9.]+$ && ${read_peak:-} =~ ^[0-9.]+$ &&
    $plain_idle =~ ^[0-9.]+$ ]] && echo "$plain_idle $holding_peak $holding $read_peak $reset"
}

working_set_of() { sed -E 's/.*working set ([0-9.]+) MB.*/\1/'; }
# (MB - IDLE_MB) as a multiple of BYTES.
times_output() { echo "scale=2; ($1 - $2) * 1048576 / $3" | bc; }
judged() { [ "$(echo "$1 <= $2" | bc)" -eq 1 ] && echo met || echo missed; }
# The longest time the window did not answer over the display cases, and where.
longest_stall=0
longest_stall_case=
longest_stall_line() {
  local figure=$longest_stall
  [ "$figure" = frozen ] || figure="$figure ms"
  echo "longest not answering over the display cases: $figure (${longest_stall_case:-none})" \
    "(goal <= $goal_stall_ms ms: $([ "$longest_stall" != frozen ] && judged "$longest_stall" "$goal_stall_ms" || echo missed))"
}

retries_line() {
  if [ "${#probe_retries[@]}" -eq 0 ]; then
    echo "probes started again: none"
  else
    echo "probes started again (did not start within 30 s): ${#probe_retries[@]}:"
    printf '  %s\n' "${probe_retries[@]}"
  fi
}

# Runs one display case in a fresh program and adds its line to display_lines.
display_case() {
  local name=$1 scenario="$work/data/$1.nvx" status=0
  [ -n "${case_scenario[$name]:-}" ] || {
    usage
    fail "no display case '$name' (the cases: ${all_display_cases[*]})"
  }
  printf '#scenario\r\n%s\r\n' "${case_scenario[$name]}" >"$scenario"
  local -a case_dropped=("$scenario")
  local file_count=${case_files[$name]:-1} i
  for i in $(seq 2 "$file_count"); do
    case_dropped+=("$work/data/$name $i.nvx")
    cp "$scenario" "${case_dropped[-1]}"
  done
  step_begin "bench: the finished Log text shown: $name (given up after $display_limit_s s)"
  (cd "$app" && exec wine ./NvxShell.exe) >"$work/shell.out" 2>&1 &
  shell_pid=$!
  driver wait-window 20000 || fail "the window did not appear"
  driver set-text "$ID_OPTIONS" "-d" || fail "could not set the options"
  /usr/bin/python3 "$root/tests/e2e/xdnd_drop.py" --window-title "$caption" "${case_dropped[@]}" ||
    fail "the drop did not finish"
  driver wait-enabled "$ID_RUN" 1 10000 || fail "Run was not enabled after the drop"
  # The program's own footprint before the batch, so that the growth can be told apart.
  wine "$bin/round_trip_probe.exe" "$caption" for 10 >"$work/idle-memory.out" ||
    fail "the idle memory could not be read"
  start_between_probe display $((display_limit_s * 1000)) "display ($name)" ||
    fail "the display probe did not start in 3 attempts"
  local probe=$probe_pid
  local started
  started=$(date +%s.%N)
  driver click "$ID_RUN" || fail "Run could not be pressed"
  wait "$probe" || status=$?
  local seconds
  seconds=$(echo "$(date +%s.%N) - $started" | bc)
  local frozen longest memory
  frozen=$(figure display "still frozen after")
  longest=$(figure display "counting held-back sends" | sed -E 's/.*max ([0-9.]+) ms.*/\1/')
  memory=$(figure display "peak memory")
  local bytes=${case_bytes[$name]} read_back='' shown_now='' read_peak='' to_end=''
  if [ "$status" -eq 0 ]; then
    # What stays once the Log text shows.
    if wine "$bin/round_trip_probe.exe" "$caption" for 10 >"$work/shown-memory.out" 2>/dev/null; then
      shown_now=$(figure shown-memory "memory now" | working_set_of)
    fi
    # Then to the text's end as a user goes there: a click into the box, Ctrl+End.
    wine "$bin/round_trip_probe.exe" "$caption" for 3000 >"$work/to-end.out" 2>/dev/null &
    local to_end_probe=$!
    sleep 0.5
    local box box_left box_top box_right box_bottom
    box=$(driver control-rect "$ID_OUTPUT") || fail "the box's place could not be read"
    read -r box_left box_top box_right box_bottom <<<"$box"
    xdotool mousemove $(((box_left + box_right) / 2)) $(((box_top + box_bottom) / 2)) click 1
    xdotool key ctrl+End
    wait "$to_end_probe" || true
    to_end=$(figure to-end "counting held-back sends" | sed -E 's/.*max ([0-9.]+) ms.*/\1/')
    # The Log text as the box gives it back, for its size (and to see that it is whole), and
    # what answering another process takes the program (Wine's reply holds it in UTF-16).
    local exit_clicked
    driver text-to-file "$ID_OUTPUT" "$(windows_path "$work/display.log")" >/dev/null 2>&1 || true
    read_back=$(wc -c <"$work/display.log" 2>/dev/null || echo 0)
    if wine "$bin/round_trip_probe.exe" "$caption" for 10 >"$work/read-memory.out" 2>/dev/null; then
      read_peak=$(figure read-memory "peak memory" | working_set_of)
    fi
    exit_clicked=$(date +%s.%N)
    if driver click "$ID_EXIT" wait-gone 60000 >/dev/null 2>&1; then
      wait "$shell_pid" 2>/dev/null || true
      shell_pid=
      printf -v exit_note 'Exit took %.1f s' "$(echo "$(date +%s.%N) - $exit_clicked" | bc)"
    else
      exit_note="Exit did not end it within 60 s"
    fi
  else
    exit_note="killed"
  fi
  kill_shell
  local working idle verdict_stall verdict_memory
  working=$(working_set_of <<<"$memory")
  idle=$(figure idle-memory "peak memory" | working_set_of)
  if [ -n "$frozen" ]; then
    verdict_stall="still frozen after $frozen (missed)"
    longest_stall="frozen"
    longest_stall_case=$name
  elif [ -z "$longest" ]; then
    verdict_stall="no figure (probe: $(tail -n1 "$work/display.err"))"
  else
    verdict_stall="$longest ms ($(judged "$longest" "$goal_stall_ms"))"
    if [ "$longest_stall" != frozen ] && [ "$(echo "$longest > $longest_stall" | bc)" -eq 1 ]; then
      longest_stall=$longest
      longest_stall_case=$name
    fi
  fi
  # Judged on the larger figure, the working set, and on what the batch added to it.
  if [[ $working =~ ^[0-9.]+$ ]] && [[ $idle =~ ^[0-9.]+$ ]]; then
    local growth stays
    growth=$(times_output "$working" "$idle" "$bytes")
    verdict_memory="$memory, idle $idle MB: $(times_output "$working" 0 "$bytes") x the output, growth $growth x"
    if [[ $shown_now =~ ^[0-9.]+$ ]]; then
      stays=$(times_output "$shown_now" "$idle" "$bytes")
    fi
    if [ "$bytes" -lt "$memory_judged_from" ]; then
      verdict_memory+=" (not judged below 10 MB: a few MB of the program's own dominate)"
      [ -z "${stays:-}" ] || verdict_memory+="; stays $shown_now MB"
    else
      verdict_memory+=" (goal <= $goal_memory_ratio x: $(judged "$growth" "$goal_memory_ratio")); stays $shown_now MB, growth ${stays:-?} x (goal <= $goal_stays_ratio x: $(judged "${stays:-999}" "$goal_stays_ratio"))"
      if [[ $read_peak =~ ^[0-9.]+$ ]]; then
        verdict_memory+="; with the read-back by another process peak $read_peak MB, growth $(times_output "$read_peak" "$idle" "$bytes") x"
        local plain=''
        if [ -z "${case_short_lines[$name]:-}" ]; then
          verdict_memory+=" (a plain edit control beside it only for short lines)"
        elif [ "$bytes" -le "$plain_edit_up_to" ] && plain=$(plain_edit_figures "$work/display.log") &&
          [ -n "$plain" ]; then
          local plain_idle plain_taking plain_holding plain_read plain_reset
          read -r plain_idle plain_taking plain_holding plain_read plain_reset <<<"$plain"
          verdict_memory+=", a plain edit control holding the same text read the same way: peak $plain_read MB, growth $(times_output "$plain_read" "$plain_idle" "$bytes") x$([ "$plain_reset" = 1 ] || echo " (its peak of taking the text: no reset of the peak)") (holding it $plain_holding MB, $(times_output "$plain_holding" "$plain_idle" "$bytes") x; peak while taking it $plain_taking MB, $(times_output "$plain_taking" "$plain_idle" "$bytes") x; idle $plain_idle MB)"
        elif [ "$bytes" -gt "$plain_edit_up_to" ]; then
          verdict_memory+=" (a plain edit control beside it only up to $((plain_edit_up_to / 1048576)) MB)"
        else
          verdict_memory+=" (no figure for a plain edit control)"
        fi
      fi
    fi
  else
    verdict_memory="$memory"
  fi
  display_lines+=("$(printf '%-12s output %s bytes, read back %s; longest not answering from Run to the Log text shown: %s (goal <= %s ms), then at Ctrl+End: %s ms; peak %s; Run to shown %.1f s; %s' \
    "$name" "$bytes" "${read_back:-not}" "$verdict_stall" "$goal_stall_ms" "${to_end:-no figure,}" \
    "$verdict_memory" "$seconds" "$exit_note")")
  step_end
  echo "${display_lines[-1]}"
}

if [ -n "$only_display" ]; then
  for name in "${display_cases[@]}"; do
    display_case "$name"
  done
  echo
  echo "machine: $(nproc) cores"
  printf '%s\n' "${display_lines[@]}"
  longest_stall_line
  retries_line
  exit 0
fi

step_begin "bench: start to window shown, $starts starts each"
startup_text=$(wine "$bin/start_to_shown.exe" "$starts" \
  "$caption" "$(windows_path "$app/NvxShell.exe")" \
  "$baseline_caption" "$(windows_path "$app/minimal_dialog.exe")") ||
  fail "start_to_shown.exe failed"
step_end
read -r -a startup <<<"$(tr -d '\r' <<<"$startup_text" | tr '\n' ' ')"
[ "${#startup[@]}" -eq 6 ] || fail "start_to_shown.exe printed '${startup[*]}'"

echo "== WM_NULL round trips with the window idle, for $((idle_ms / 1000)) s"
(cd "$app" && exec wine ./NvxShell.exe) >"$work/shell.out" 2>&1 &
shell_pid=$!
driver wait-window 20000 || fail "the window did not appear"
wine "$bin/round_trip_probe.exe" "$caption" for "$idle_ms" >"$work/idle.out" ||
  fail "the idle probe failed"

step_begin "bench: WM_NULL round trips during a batch of $files files x $megabytes MB, one run each"
driver set-text "$ID_OPTIONS" "-d" || fail "could not set the options"
/usr/bin/python3 "$root/tests/e2e/xdnd_drop.py" --window-title "$caption" "${dropped[@]}" ||
  fail "the drop did not finish"
driver wait-enabled "$ID_RUN" 1 10000 || fail "Run was not enabled after the drop"
start_between_probe batch "$batch_limit_ms" batch || fail "the batch probe did not start in 3 attempts"
batch_started=$(date +%s.%N)
driver click "$ID_RUN" || fail "Run could not be pressed"
wait "$probe_pid" || fail "the batch probe failed: $(cat "$work/batch.err")"
batch_seconds=$(echo "$(date +%s.%N) - $batch_started" | bc)
step_end

driver click "$ID_EXIT" wait-gone 60000 || fail "Exit did not close the window"
status=0
wait "$shell_pid" || status=$?
shell_pid=
[ "$status" -eq 0 ] || fail "NvxShell.exe ended with $status"

for name in "${display_cases[@]}"; do
  display_case "$name"
done

p99_of() { sed -E 's/.*p99 ([0-9.]+) ms.*/\1/' <<<"$1"; }
verdict() { [ "$(echo "$(p99_of "$1") < $goal_p99_ms" | bc)" -eq 1 ] && echo met || echo missed; }
ratio=$(echo "scale=2; ${startup[0]} / ${startup[3]}" | bc)
held_back=$(figure batch "counting held-back sends")
worker=$(figure batch "before the end text")

# The figures count the sends that a stall held back (a send every 10 ms of the stall), so
# that one long stall weighs as a user clicking on would meet it; "as sent" does not.
echo
echo "machine: $(nproc) cores"
echo "WM_NULL round trip idle: $(figure idle "counting held-back sends") ($(figure idle count))"
echo "WM_NULL round trip during batch ($files files x $megabytes MB), while the worker runs:" \
  "$worker (goal p99 < $goal_p99_ms ms: $(verdict "$worker"))"
echo "WM_NULL round trip from Run until the finished Log text is shown: $held_back" \
  "(goal p99 < $goal_p99_ms ms: $(verdict "$held_back"));" \
  "as sent: $(figure batch "round trips") ($(figure batch count))"
echo "longest wait after the last progress text, the window thread putting the finished" \
  "Log text into the box: $(figure batch "longest wait after")"
printf 'from Run to the finished Log text shown: %.1f s\n' "$batch_seconds"
echo "the finished Log text shown, per case:"
printf '  %s\n' "${display_lines[@]}"
longest_stall_line
retries_line
echo "start to window shown: NvxShell ${startup[0]} ms," \
  "the same dialog with its six controls ${startup[3]} ms, ratio $ratio (goal <= 1.1;" \
  "medians of $starts, ranges ${startup[1]}-${startup[2]} ms and ${startup[4]}-${startup[5]} ms)"
