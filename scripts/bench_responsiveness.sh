#!/usr/bin/env bash
# Measures how the window answers while it works, from outside as a user meets it, and prints
# the figures. Builds like scripts/test.sh, starts a Wine bench, copies NvxShell.exe and the
# tests' stand-in NVX.EXE into a fresh folder and runs it:
#  - start to window shown: NvxShell.exe against a minimal dialog of the bench's own, both
#    started by start_to_shown.exe with CreateProcessA, median over several starts each;
#  - WM_NULL round trips from a second process every 10 ms (round_trip_probe.exe), first with
#    the window idle, then during a batch: FILES dropped scenario files, each making the
#    stand-in write MB megabytes in 4 KiB writes, with the one option "-d" (one run a file),
#    from Run until the finished Log text shows.
#   scripts/bench_responsiveness.sh [FILES [MB]]     (defaults: 4 files, 50 MB)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NVX_BUILD_DIR:-$root/build}
files=${1:-4}
megabytes=${2:-50}
starts=10
idle_ms=5000
batch_limit_ms=600000
source "$root/tests/e2e/window_helpers.sh"
caption=$CAPTION
baseline_caption="Nvx minimal dialog"
goal_p99_ms=50

"$root/scripts/build.sh" >/dev/null
bin=$build/bin

work=$(mktemp -d /tmp/nvx-bench-responsiveness.XXXXXX)
shell_pid=
cleanup() {
  if [ -n "$shell_pid" ] && kill -0 "$shell_pid" 2>/dev/null; then
    kill "$shell_pid" 2>/dev/null || true
    wait "$shell_pid" 2>/dev/null || true
  fi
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
# shellcheck disable=SC2034  # read by window_helpers.sh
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

echo "== start to window shown, $starts starts each"
startup_text=$(wine "$bin/start_to_shown.exe" "$starts" \
  "$caption" "$(windows_path "$app/NvxShell.exe")" \
  "$baseline_caption" "$(windows_path "$app/minimal_dialog.exe")") ||
  fail "start_to_shown.exe failed"
read -r -a startup <<<"$(tr -d '\r' <<<"$startup_text" | tr '\n' ' ')"
[ "${#startup[@]}" -eq 6 ] || fail "start_to_shown.exe printed '${startup[*]}'"

echo "== WM_NULL round trips with the window idle, for $((idle_ms / 1000)) s"
(cd "$app" && exec wine ./NvxShell.exe) >"$work/shell.out" 2>&1 &
shell_pid=$!
driver wait-window 20000 || fail "the window did not appear"
wine "$bin/round_trip_probe.exe" "$caption" for "$idle_ms" >"$work/idle.out" ||
  fail "the idle probe failed"

echo "== WM_NULL round trips during a batch of $files files x $megabytes MB, one run each"
driver set-text 101 "-d" || fail "could not set the options"
/usr/bin/python3 "$root/tests/e2e/xdnd_drop.py" --window-title "$caption" "${dropped[@]}" ||
  fail "the drop did not finish"
driver wait-enabled 102 1 10000 || fail "Run was not enabled after the drop"
wine "$bin/round_trip_probe.exe" "$caption" between 100 "Processing " \
  "[Number Of Files Processed By NVX" "$batch_limit_ms" >"$work/batch.out" 2>"$work/batch.err" &
probe_pid=$!
for _ in $(seq 1 200); do
  grep -q watching "$work/batch.err" 2>/dev/null && break
  sleep 0.05
done
grep -q watching "$work/batch.err" || fail "the batch probe did not start"
batch_started=$(date +%s.%N)
driver click 102 || fail "Run could not be pressed"
wait "$probe_pid" || fail "the batch probe failed: $(cat "$work/batch.err")"
batch_seconds=$(echo "$(date +%s.%N) - $batch_started" | bc)

driver click 103 wait-gone 60000 || fail "Exit did not close the window"
status=0
wait "$shell_pid" || status=$?
shell_pid=
[ "$status" -eq 0 ] || fail "NvxShell.exe ended with $status"

# One labelled line of a probe's output, without its label.
figure() { tr -d '\r' <"$work/$1.out" | sed -n "s/^$2: //p"; }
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
echo "start to window shown (median of $starts): NvxShell ${startup[0]} ms," \
  "minimal dialog ${startup[3]} ms, ratio $ratio" \
  "(ranges ${startup[1]}-${startup[2]} ms and ${startup[4]}-${startup[5]} ms)"
