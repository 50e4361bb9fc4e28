#!/usr/bin/env bash
# The scripts' answers to a newcomer's mistakes, run as a newcomer runs them:
#  - run.sh with DISPLAY naming a display where no X server runs says so and fails;
#  - test.sh with a bare word that names no test says so, with the usage line, and fails;
#  - test.sh --help shows the usage line and builds nothing;
#  - the benchmarks with a part, a case or a number that does not exist say so, with their
#    usage line, fail and build nothing; their --help shows the usage line;
#  - cmake on Linux without the toolchain file stops with the project's own hint;
#  - lint.sh in a copy of the tree with a C++ line laid out by hand, an include against the
#    layout and a new shell script (no .sh, found by its first line) with a shellcheck finding
#    names all three and fails;
#  - the window driver's wrapper tries a driver that ended silently (Wine did not start it)
#    once more, and never one that explained its failure or succeeded.
#   scripts/scripts_test.sh        (run by .ci/run, after scripts/test.sh has built)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# A shell started with an empty environment (env -i) has a PATH but does not pass it on;
# CMake and CTest then cannot find their own files.
export PATH
work=$(mktemp -d "${TMPDIR:-/tmp}/nvx-scripts-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "scripts_test: FAIL: $*" >&2
  exit 1
}

# Runs a command line; its exit status goes to status, its stderr to $work/err.
run() {
  status=0
  "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
}

echo "== run.sh with an unreachable display"
# A display number no X server has: no socket and no lock file for it.
number=77
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
  number=$((number + 1))
done
run env DISPLAY=":$number" "$root/scripts/run.sh"
[ "$status" -ne 0 ] || fail "run.sh with DISPLAY=:$number exited 0"
grep -q "DISPLAY=:$number cannot be reached" "$work/err" ||
  fail "run.sh with DISPLAY=:$number said: $(cat "$work/err")"

echo "== test.sh with a word that names no test"
run "$root/scripts/test.sh" NoTestHasThisName
[ "$status" -ne 0 ] || fail "test.sh NoTestHasThisName exited 0"
grep -q '^test.sh: no test name contains NoTestHasThisName' "$work/err" ||
  fail "test.sh NoTestHasThisName said: $(tail -n 5 "$work/err")"
grep -q '^usage: scripts/test.sh' "$work/err" || fail "test.sh NoTestHasThisName showed no usage line"

echo "== test.sh --help"
run "$root/scripts/test.sh" --help
[ "$status" -eq 0 ] || fail "test.sh --help exited $status"
grep -q '^usage: scripts/test.sh' "$work/err" || fail "test.sh --help showed no usage line"
! grep -q 'build:' "$work/err" || fail "test.sh --help built: $(cat "$work/err")"

echo "== the benchmarks' wrong use and --help"
# script | arguments | exit status | a line its stderr must hold (besides the usage line)
while IFS='|' read -r script arguments wanted said; do
  read -r -a words <<<"$arguments"
  run "$root/scripts/$script" "${words[@]}"
  [ "$status" -eq "$wanted" ] || fail "$script $arguments exited $status, not $wanted"
  grep -q "^usage: scripts/$script" "$work/err" || fail "$script $arguments showed no usage line"
  [ -z "$said" ] || grep -q -F -- "$said" "$work/err" ||
    fail "$script $arguments said: $(cat "$work/err")"
  ! grep -q -e 'build:' -e 'configure:' "$work/err" || fail "$script $arguments built: $(cat "$work/err")"
done <<'CASES'
bench.sh|nosuchpart|2|bench.sh: no part 'nosuchpart'
bench.sh|lines nosuchpart|2|bench.sh: no part 'nosuchpart'
bench.sh|--help|0|
bench_responsiveness.sh|many|2|FILES and MB are whole numbers from 1
bench_responsiveness.sh|4 0|2|FILES and MB are whole numbers from 1
bench_responsiveness.sh|4 50 7|2|FILES and MB are whole numbers from 1
bench_responsiveness.sh|--help|0|
bench_edit_cost.sh|big|2|SCALE is a number above 0
bench_edit_cost.sh|0|2|SCALE is a number above 0
bench_edit_cost.sh|1 nosuch|2|SCALE is a number above 0
bench_edit_cost.sh|--help|0|
CASES

echo "== cmake on Linux without the toolchain file"
run cmake -S "$root" -B "$work/cmake build"
[ "$status" -ne 0 ] || fail "cmake without the toolchain file exited 0"
grep -q 'This is a Windows program' "$work/err" ||
  fail "cmake without the toolchain file said: $(tail -n 5 "$work/err")"

echo "== lint.sh with a layout slip, an include against the layout and a shell script's fault"
# The work tree without its build folders in a repository of its own: a C++ file changed,
# the new script not yet added.
lint_tree="$work/lint tree"
mkdir "$lint_tree"
(cd "$root" && tar -cf - --exclude=./.git --exclude='./build*' --exclude=./dist .) |
  (cd "$lint_tree" && tar -xf -)
git -C "$lint_tree" init -q
git -C "$lint_tree" add -A
slip=$(git -C "$lint_tree" ls-files '*.cpp' | head -n 1)
printf 'int  laid_out_by_hand ( ) {return 0;}\n' >>"$lint_tree/$slip"
printf '#include "window/main_window.h"\n' >>"$lint_tree/runs/option_list.h"
mkdir -p "$lint_tree/tools"
cat >"$lint_tree/tools/new-tool" <<'SCRIPT'
#!/bin/sh
echo $1
SCRIPT
run "$lint_tree/scripts/lint.sh"
[ "$status" -ne 0 ] || fail "lint.sh exited 0 over a layout slip and a shell fault"
grep -q -F -e "$slip:" "$work/err" || fail "lint.sh did not name $slip: $(cat "$work/err")"
grep -q 'clang-format-violations' "$work/err" || fail "lint.sh said: $(cat "$work/err")"
# Each check fails on its own finding, not only on the other's.
grep -q '^lint: FAIL: the files above are not laid out' "$work/err" ||
  fail "lint.sh did not fail on the layout: $(cat "$work/err")"
grep -q '^lint: FAIL: shellcheck found' "$work/err" ||
  fail "lint.sh did not fail on the shell fault: $(cat "$work/err")"
grep -q '^In tools/new-tool line 2:' "$work/out" ||
  fail "lint.sh did not name tools/new-tool: $(cat "$work/out")"
grep -q '^runs/option_list.h:[0-9]*:#include "window/main_window.h"' "$work/err" ||
  fail "lint.sh did not name the include against the layout: $(cat "$work/err")"
grep -q '^lint: FAIL: the includes above run against' "$work/err" ||
  fail "lint.sh did not fail on the include: $(cat "$work/err")"
grep -q 'SC2086' "$work/out" || fail "lint.sh did not find the unquoted \$1: $(cat "$work/out")"

echo "== the window driver's wrapper and a driver that Wine did not start"
# A stand-in for wine that answers from a list, one answer a call: "silent" (exit 1, nothing
# said), "said" (exit 1 with the driver's explanation), "ok" (exit 0 with a line on stdout).
driver_answers() {
  (
    helpers_bin=$work
    IFS=, read -r -a answers <<<"$1"
    calls=0
    wine() {
      local answer=${answers[$calls]}
      calls=$((calls + 1))
      echo "$calls" >"$work/calls"
      case $answer in
        silent) return 1 ;;
        said) echo "window_driver: click: the button is disabled" >&2 && return 1 ;;
        ok) echo "driven" ;;
      esac
    }
    # shellcheck source=program_window.sh
    source "$root/scripts/program_window.sh"
    driver click 1
  )
}
# Answers, exit status, calls, stdout ("-": none), a piece of stderr ("-": none).
# shellcheck disable=SC2031  # run sets status here; the subshell's are program_window.sh's own
while read -r answers expected_status expected_calls expected_out expected_err; do
  run driver_answers "$answers"
  what="answers $answers"
  [ "$status" -eq "$expected_status" ] || fail "$what: exit status $status, not $expected_status"
  [ "$(cat "$work/calls")" -eq "$expected_calls" ] ||
    fail "$what: $(cat "$work/calls") calls, not $expected_calls"
  [ "$(cat "$work/out")" = "${expected_out#-}" ] || fail "$what: printed '$(cat "$work/out")'"
  if [ "$expected_err" = - ]; then
    [ ! -s "$work/err" ] || fail "$what: said '$(cat "$work/err")'"
  else
    grep -q "${expected_err//_/ }" "$work/err" || fail "$what: said '$(cat "$work/err")'"
  fi
done <<'CASES'
ok 0 1 driven -
said 1 1 - the_button_is_disabled
silent,ok 0 2 driven gave_no_answer_(exit_code_1),_attempt_1_of_2
silent,said 1 2 - the_button_is_disabled
silent,silent 1 2 - gave_no_answer
CASES

echo "all script checks passed"
