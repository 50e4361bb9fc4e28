# shellcheck shell=bash
# Sourced by scripts/bench.sh: the section "peers". The same files go through what a user
# would run instead of the program, side by side in one run under the same Wine:
#  - the program's batch in its real window: the files dropped with a real drag-and-drop, Run
#    pressed, timed until the box shows the finished Log text (a fresh program each round);
#  - a cmd loop, "NVX.EXE option file >> log.txt 2>&1" for every file and option;
#  - a typical script runner: a pipe of the system's default size and a reader thread with
#    4 KiB reads, the child in the runner's console;
# each timed inside Wine by peers_bench.exe, the contenders taking turns to go first. The
# analyzer is the tests' stand-in. Cases: 100 small files x 2 options (3000 bytes of output a
# run, in one write), and 10 files x 10 MiB (4 KiB writes) with one option. Each case prints
# a line per peer with the ratio and its goal, then the size and SHA-256 of the program's
# Log text, so that two builds can be compared byte for byte. More contenders show what the
# platform itself costs: with the small files the same runs bare (output to NUL), each with a
# console of its own as the program gives it, and all in one console as the peers run them;
# with the large ones the bare pipe (64 KiB hint, 64 KiB reads, a console of its own each),
# the floor of any capture through a pipe. Beside them, in both cases, the program's own capture
# (BuildBatchLog with RunCaptured) in a console program without a window: what the capture adds
# and what the window adds, told apart (informative). The goals are on what the program adds over the
# same runs made as it must make them, each in a console of its own: the bare runs with their
# consoles for the small files, the bare pipe and the script runner for the large; the cmd
# loop's and (small files) the runner's ratios are informative, as their runs share one
# console. With the small files the same program also runs built to show every progress text
# as it comes (NvxShell_unpaced.exe), as it did before the window paced them, and none but the
# last file's (NvxShell_no_progress.exe, bench/box_text_pace_variant.cpp): what the texts cost
# at most, and what the pace saves of it. Their Log texts must be the program's. And it runs
# built with each run made bare, output to NUL (NvxShell_bare_runs.exe,
# bench/bare_runs_variant.cpp): the floor of the program's own process, which under Wine pays
# more for each process it starts than the console program that makes the other bare runs.
#   bench_peers BUILD          with the Wine environment and display of bench.sh started
# NVX_BENCH_PROGRAM=path measures another NvxShell.exe (an earlier build, say);
# NVX_PEERS_ROUNDS sets the rounds (3 by default), NVX_PEERS_CASES the cases ("small large").

# shellcheck source=program_window.sh
source "$(dirname "${BASH_SOURCE[0]}")/program_window.sh"

# Medians and ratios: one number a line on stdin.
peers_median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
peers_ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
# The ratios of two contenders round by round ("A1 ... An" "B1 ... Bn"), then their median:
# each pair ran in the same round, so a load that comes and goes weighs less than on the medians.
peers_paired() {
  local -a a b
  read -r -a a <<<"$1"
  read -r -a b <<<"$2"
  local i ratios=()
  for i in "${!a[@]}"; do
    ratios+=("$(peers_ratio "${a[$i]}" "${b[$i]}")")
  done
  echo "${ratios[*]}, median $(printf '%s\n' "${ratios[@]}" | peers_median)"
}
# "met" or "missed" for a comparison of numbers, as awk reads it ("2.1 / 2.0 <= 1.05").
peers_judged() { awk "BEGIN { print ($1) ? \"met\" : \"missed\" }"; }

bench_peers() {
  local build=$1
  local rounds=${NVX_PEERS_ROUNDS:-3}
  local work status=0
  work=$(mktemp -d /tmp/nvx-bench-peers.XXXXXX)
  helpers_bin=$work/bin
  mkdir -p "$work/bin" "$work/app"
  cp "$build/bin/"{window_driver.exe,peers_bench.exe} "$work/bin/"
  cp "$build/bin/NVX.EXE" "$work/app/"
  cp "${NVX_BENCH_PROGRAM:-$build/bin/NvxShell.exe}" "$work/app/NvxShell.exe"
  cp "$build/bin/"{NvxShell_unpaced.exe,NvxShell_no_progress.exe,NvxShell_bare_runs.exe} "$work/app/"
  echo "peers: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
  local case
  for case in ${NVX_PEERS_CASES:-small large}; do
    case $case in
      small) peers_case small "100 small files x 2 options" 100 "fill 3000 4096" "-d;-cv" 3000 \
        "" || status=$? ;;
      large) peers_case large "10 files x 10 MiB" 10 "fill 10485760 4096" "-d" 10485760 \
        "1.0" || status=$? ;;
      *) peers_fail "no case '$case' (small, large)" || status=$? ;;
    esac
    [ "$status" -eq 0 ] || break
  done
  peers_end_program
  rm -rf "$work"
  echo "peers: load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
  return "$status"
}

peers_shell_pid=
peers_end_program() {
  if [ -n "$peers_shell_pid" ] && kill -0 "$peers_shell_pid" 2>/dev/null; then
    driver click "$ID_EXIT" wait-gone 60000 >/dev/null 2>&1 || kill "$peers_shell_pid" 2>/dev/null || true
    wait "$peers_shell_pid" 2>/dev/null || true
  fi
  peers_shell_pid=
}

peers_fail() {
  echo "peers: $*" >&2
  return 1
}

# One try of each contender: sets seconds, or says why it failed (peers_why) and returns 1.
# They read the case's names from peers_case.
peers_why=
peers_window_try() {
  local program=${1:-NvxShell.exe} least_bytes=${2:-$output_bytes}
  (cd "$work/app" && exec wine "./$program") >/dev/null 2>&1 &
  peers_shell_pid=$!
  driver wait-window 30000 >/dev/null || { peers_why="the program's window did not appear"; return 1; }
  driver set-text "$ID_OPTIONS" "$options" >/dev/null || { peers_why="could not set the options"; return 1; }
  xdnd_drop --timeout 30 --window-title "$CAPTION" "${files[@]}" || { peers_why="the drop did not finish"; return 1; }
  driver wait-enabled "$ID_RUN" 1 30000 >/dev/null || { peers_why="Run was not enabled after the drop"; return 1; }
  seconds=$(wine "$work/bin/peers_bench.exe" window "$CAPTION" 1200000 | tr -d '\r') ||
    { peers_why="the batch in the window did not end"; return 1; }
  driver text-to-file "$ID_OUTPUT" "$(windows_path "$log_text")" >/dev/null ||
    { peers_why="the Log text could not be read back"; return 1; }
  peers_end_program
  # A run that could not be made leaves its trace in the Log text (a start that fails now and
  # then on a loaded machine): that batch did less than the others.
  local trace
  trace=$(grep -a -m1 -A2 -E "^(Can't start the program|CreatePipe\(\) failed|DuplicateHandle\(\) failed)" \
    "$log_text" | tr -d '\r' | tr '\n' '/') || true
  [ -z "$trace" ] || { peers_why="a run of the batch could not be made: $trace"; return 1; }
  local header="[Number Of Files Processed By NVX = $count]"
  if [ "$(head -c ${#header} "$log_text")" != "$header" ] ||
    [ "$(stat -c %s "$log_text")" -le "$least_bytes" ]; then
    peers_why="the Log text is not that of the whole batch"
    return 1
  fi
}
# The same program showing every progress text as it comes, and none but the last file's.
peers_unpaced_try() { peers_window_try NvxShell_unpaced.exe; }
peers_no_progress_try() { peers_window_try NvxShell_no_progress.exe; }
# The same program with each run made bare (output to NUL): its Log text holds the header and a
# separator line a file, no output.
peers_bare_window_try() { peers_window_try NvxShell_bare_runs.exe "$((count * 80))"; }
peers_cmd_try() {
  rm -f "$log"
  seconds=$(wine "$work/bin/peers_bench.exe" cmd "$(windows_path "$script")" 2>&1 | tr -d '\r') ||
    { peers_why="the cmd loop failed: $seconds"; return 1; }
  local size
  size=$(stat -c %s "$log" 2>/dev/null || echo 0)
  [ "$size" -eq "$output_bytes" ] || { peers_why="log.txt has $size bytes, not $output_bytes"; return 1; }
}
peers_bare_try() {
  seconds=$(wine "$work/bin/peers_bench.exe" bare "$(windows_path "$work/app/NVX.EXE")" \
    "$(windows_path "$list")" "$options" "$@" 2>&1 | tr -d '\r') ||
    { peers_why="the bare runs failed: $seconds"; return 1; }
}
peers_consoles_try() { peers_bare_try console; }
peers_pipe_try() {
  local read
  read=$(wine "$work/bin/peers_bench.exe" pipe "$(windows_path "$work/app/NVX.EXE")" \
    "$(windows_path "$list")" "$options" 2>&1 | tr -d '\r') ||
    { peers_why="the bare pipe failed: $read"; return 1; }
  seconds=${read% *}
  [ "${read#* }" -eq "$output_bytes" ] || { peers_why="the bare pipe read ${read#* } bytes, not $output_bytes"; return 1; }
}
# The program's own capture without its window, in a console program: what the window adds.
peers_capture_try() {
  local read
  read=$(wine "$work/bin/peers_bench.exe" capture "$(windows_path "$work/app")" \
    "$(windows_path "$list")" "$options" 2>&1 | tr -d '\r') ||
    { peers_why="the capture without the window failed: $read"; return 1; }
  seconds=${read% *}
  [ "${read#* }" -gt "$output_bytes" ] || { peers_why="the capture's Log text has ${read#* } bytes"; return 1; }
}
peers_runner_try() {
  seconds=$(wine "$work/bin/peers_bench.exe" runner "$(windows_path "$work/app/NVX.EXE")" \
    "$(windows_path "$list")" "$options" "$(windows_path "$runner_log")" 2>&1 | tr -d '\r') ||
    { peers_why="the script runner failed: $seconds"; return 1; }
  local size expected=$((output_bytes + runs * ${#runner_trailer}))
  size=$(stat -c %s "$runner_log" 2>/dev/null || echo 0)
  [ "$size" -eq "$expected" ] || { peers_why="the runner's log has $size bytes, not $expected"; return 1; }
}

# peers_case NAME TITLE FILES SCENARIO OPTIONS BYTES_A_RUN GOAL_RUNNER (empty: informative)
peers_case() {
  local name=$1 title=$2 count=$3 scenario=$4 options=$5 bytes=$6 goal_runner=$7
  # What the program may add over the same runs bare, each in a console of its own; the
  # large files' throughput at least this share of the bare pipe's.
  local goal_consoles=1.05 goal_pipe=0.9
  local data="$work/$name data" i
  local -a files=() option_list
  IFS=';' read -r -a option_list <<<"$options"
  mkdir -p "$data"
  for i in $(seq -w 1 "$count"); do
    files+=("$data/$name $i.nvx")
    printf '#scenario\r\n%s\r\n' "$scenario" >"${files[-1]}"
  done
  local runs=$((count * ${#option_list[@]}))
  local output_bytes=$((runs * bytes))
  # What peers_bench.exe's runner writes after each run's output.
  local runner_trailer=$'exit code 0\r\n'

  # The cmd loop, as a user types it into a batch file; the runner's list of files.
  local log="$work/$name log.txt" runner_log="$work/$name runner.txt" list="$work/$name list.txt"
  local script="$work/$name loop.cmd" log_text="$work/$name log text.txt" option
  # (Wine's cmd finds no file for a quoted pattern with a blank in it, so the loop runs in
  # the files' folder.)
  {
    printf '@echo off\r\ncd /d "%s"\r\nfor %%%%f in (*.nvx) do (\r\n' "$(windows_path "$data")"
    for option in "${option_list[@]}"; do
      printf '  "%s" %s "%%%%~ff" >> "%s" 2>&1\r\n' "$(windows_path "$work/app/NVX.EXE")" \
        "$option" "$(windows_path "$log")"
    done
    printf ')\r\n'
  } >"$script"
  for i in "${files[@]}"; do
    printf '%s\r\n' "$(windows_path "$i")"
  done >"$list"

  echo "== peers: $title, $rounds rounds"
  local -a window_s=() cmd_s=() runner_s=() bare_s=() consoles_s=() pipe_s=() unpaced_s=() no_progress_s=()
  local -a capture_s=() bare_window_s=()
  local -a order=(window cmd runner capture)
  # With small outputs the console each run of the program gets is much of a run's cost: the
  # bare runs with and without it tell it apart. With large ones the pipe itself is: the bare
  # pipe is the floor.
  case $name in
    small) order+=(consoles bare unpaced no_progress bare_window) ;;
    large) order+=(pipe) ;;
  esac
  local round turn contender attempt seconds hashes=""
  for round in $(seq 0 $((rounds - 1))); do
    for turn in "${!order[@]}"; do
      contender=${order[$(((turn + round) % ${#order[@]}))]}
      for attempt in 1 2 3; do
        seconds=
        if "peers_${contender}_try"; then
          break
        fi
        peers_end_program
        echo "peers, $title, $contender, round $((round + 1)), attempt $attempt of 3: $peers_why" >&2
        [ "$attempt" -lt 3 ] || return 1
      done
      case $contender in
        window)
          window_s+=("$seconds")
          hashes+=" $(sha256sum <"$log_text" | cut -d' ' -f1)"
          ;;
        unpaced)
          unpaced_s+=("$seconds")
          hashes+=" $(sha256sum <"$log_text" | cut -d' ' -f1)"
          ;;
        no_progress)
          no_progress_s+=("$seconds")
          hashes+=" $(sha256sum <"$log_text" | cut -d' ' -f1)"
          ;;
        bare_window) bare_window_s+=("$seconds") ;;
        cmd) cmd_s+=("$seconds") ;;
        runner) runner_s+=("$seconds") ;;
        bare) bare_s+=("$seconds") ;;
        consoles) consoles_s+=("$seconds") ;;
        pipe) pipe_s+=("$seconds") ;;
        capture) capture_s+=("$seconds") ;;
      esac
    done
  done

  local window cmd runner
  window=$(printf '%s\n' "${window_s[@]}" | peers_median)
  cmd=$(printf '%s\n' "${cmd_s[@]}" | peers_median)
  runner=$(printf '%s\n' "${runner_s[@]}" | peers_median)
  echo "peers, $title: NvxShell batch in its window $window s, cmd loop (>> log.txt 2>&1)" \
    "$cmd s, ratio $(peers_ratio "$window" "$cmd") (informative: the loop's runs share one" \
    "console, which the program may not give them; medians of $rounds, from Run to the" \
    "finished Log text shown; NvxShell ${window_s[*]} s, cmd ${cmd_s[*]} s)"
  local runner_goal="informative: its runs share the runner's console"
  [ -z "$goal_runner" ] || runner_goal="goal <= $goal_runner: $(peers_judged "$window / $runner <= $goal_runner")"
  echo "peers, $title: NvxShell batch in its window $window s, script runner (reader thread," \
    "4 KiB reads) $runner s, ratio $(peers_ratio "$window" "$runner") ($runner_goal;" \
    "medians of $rounds; runner ${runner_s[*]} s)"
  if [ "${#pipe_s[@]}" -gt 0 ]; then
    local pipe
    pipe=$(printf '%s\n' "${pipe_s[@]}" | peers_median)
    echo "peers, $title: NvxShell batch in its window $window s, the bare pipe (64 KiB hint," \
      "64 KiB reads, nothing kept, a console of its own each) $pipe s, throughput" \
      "$(peers_ratio "$pipe" "$window") of the bare pipe's (goal >= $goal_pipe:" \
      "$(peers_judged "$pipe / $window >= $goal_pipe"); medians of $rounds; bare pipe" \
      "${pipe_s[*]} s; round by round $(peers_paired "${pipe_s[*]}" "${window_s[*]}"))"
  fi
  if [ "${#consoles_s[@]}" -gt 0 ]; then
    local consoles bare
    consoles=$(printf '%s\n' "${consoles_s[@]}" | peers_median)
    bare=$(printf '%s\n' "${bare_s[@]}" | peers_median)
    echo "peers, $title: the same runs bare (output to NUL) $consoles s with a hidden console" \
      "of its own each, as the program gives them, $bare s in one console: the console takes" \
      "$(awk -v a="$consoles" -v b="$bare" 'BEGIN { printf "%.0f", 100 * (a - b) / a }') % of" \
      "a bare run here; NvxShell against the bare runs with their consoles, ratio" \
      "$(peers_ratio "$window" "$consoles") (goal <= $goal_consoles, what the program adds:" \
      "$(peers_judged "$window / $consoles <= $goal_consoles"); medians of $rounds; with" \
      "consoles ${consoles_s[*]} s, in one ${bare_s[*]} s; round by round" \
      "$(peers_paired "${window_s[*]}" "${consoles_s[*]}"))"
  fi
  if [ "${#bare_window_s[@]}" -gt 0 ]; then
    local bare_window
    bare_window=$(printf '%s\n' "${bare_window_s[@]}" | peers_median)
    echo "peers, $title: the program with each run made bare (output to NUL, a console of its" \
      "own each: NvxShell_bare_runs.exe) $bare_window s; NvxShell against it, ratio" \
      "$(peers_ratio "$window" "$bare_window") (goal <= $goal_consoles, what the capture adds in" \
      "the program's own process: $(peers_judged "$window / $bare_window <= $goal_consoles");" \
      "round by round $(peers_paired "${window_s[*]}" "${bare_window_s[*]}")); it against the" \
      "bare runs from a console program, ratio $(peers_ratio "$bare_window" "$consoles")" \
      "(informative: what each process start costs a program with this window and its" \
      "libraries here; medians of $rounds; made bare ${bare_window_s[*]} s)"
  fi
  local capture floor=${consoles:-${pipe:-}}
  capture=$(printf '%s\n' "${capture_s[@]}" | peers_median)
  echo "peers, $title: the program's own capture without its window (BuildBatchLog in a console" \
    "program) $capture s, ratio $(peers_ratio "$capture" "$floor") to the bare runs" \
    "${consoles:+with their consoles}${pipe:+through the bare pipe}; the window's batch" \
    "$(peers_ratio "$window" "$capture") x that (informative: what the capture and what the" \
    "window add; medians of $rounds; capture ${capture_s[*]} s)"
  if [ "${#unpaced_s[@]}" -gt 0 ]; then
    local unpaced no_progress
    unpaced=$(printf '%s\n' "${unpaced_s[@]}" | peers_median)
    no_progress=$(printf '%s\n' "${no_progress_s[@]}" | peers_median)
    echo "peers, $title: NvxShell batch in its window (about ten progress texts a second at" \
      "most) $window s, the same program showing every progress text as it comes $unpaced s," \
      "ratio $(peers_ratio "$window" "$unpaced") (goal <= 1.0), and showing none but the last" \
      "file's $no_progress s, ratio $(peers_ratio "$window" "$no_progress") (goal <= 1.03: what" \
      "the texts cost at most is $(peers_ratio "$unpaced" "$no_progress") x; medians of" \
      "$rounds; every text ${unpaced_s[*]} s, none ${no_progress_s[*]} s)"
  fi
  local distinct
  distinct=$(tr ' ' '\n' <<<"${hashes# }" | sort -u | wc -l)
  [ "$distinct" -eq 1 ] || peers_fail "$title: the rounds gave $distinct different Log texts" || return 1
  echo "peers, $title: the program's Log text $(stat -c %s "$log_text") bytes, the same in every" \
    "round${unpaced_s[*]:+ and with every progress text or none shown}, sha256 ${hashes##* }"
}
