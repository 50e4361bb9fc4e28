#!/usr/bin/env bash
# The habits CI holds, checked in seconds, before any build:
#  - every C and C++ source is laid out as .clang-format says (clang-format --dry-run --Werror;
#    the tree follows clang-format 14, Debian bookworm's);
#  - every shell script passes shellcheck at its default severity (style and up), with the
#    files it sources followed (.shellcheckrc), so a name set in a sourced file is seen set;
#  - the program's includes run one way, app -> window -> runs: nothing in runs/ includes
#    window/ or app/, nothing in window/ includes app/;
#  - runs/ calls on windows only in its entry points, the worker threads' (runs/job_threads.cpp)
#    and the options box's (runs/options_box.cpp), and in WindowText (runs/window_text.h), which
#    they share with the window: everything else in runs/ takes and gives values.
# The files are those git knows: tracked, and new ones not ignored. The shell scripts are the
# *.sh files and any other file whose first line starts it with sh or bash. Installs
# clang-format and shellcheck when missing (scripts/setup.sh lint).
#   scripts/lint.sh        (run first by .ci/run)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/setup.sh" lint

if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "lint: $root is not a git checkout: the files to check are the ones git knows" >&2
  exit 2
fi
cpp=() shell=()
while IFS= read -r -d '' file; do
  [ -f "$file" ] || continue # deleted, not yet staged
  case $file in
    *.c | *.cc | *.cpp | *.cxx | *.h | *.hh | *.hpp | *.hxx | *.inl | *.h.in) cpp+=("$file") ;;
    *.sh) shell+=("$file") ;;
    *)
      if head -n 1 "$file" | grep -qE '^#! *(/usr)?/bin/(env +)?(ba|da|k)?sh( |$)'; then
        shell+=("$file")
      fi
      ;;
  esac
done < <(git ls-files -z --cached --others --exclude-standard)

status=0
format_version=$(clang-format --version | sed -n 's/.*clang-format version \([0-9][0-9.]*\).*/\1/p')
if [ "${format_version%%.*}" != 14 ]; then
  echo "lint: this is clang-format ${format_version:-of an unknown version}; the tree is laid" \
    "out by clang-format 14, and another version may lay some lines out otherwise" >&2
fi
if ((${#cpp[@]})) && ! clang-format --dry-run --Werror "${cpp[@]}"; then
  echo "lint: FAIL: the files above are not laid out as .clang-format says;" \
    "clang-format -i FILE... lays them out" >&2
  status=1
fi
if ((${#shell[@]})) && ! shellcheck "${shell[@]}"; then
  echo "lint: FAIL: shellcheck found the above in the shell scripts" >&2
  status=1
fi
upward=$(for file in "${cpp[@]}"; do
  case $file in
    runs/*) grep -HnE '^ *# *include *"(window|app)/' "$file" || true ;;
    window/*) grep -HnE '^ *# *include *"app/' "$file" || true ;;
  esac
done)
if [ -n "$upward" ]; then
  printf '%s\n' "$upward" >&2
  echo "lint: FAIL: the includes above run against app -> window -> runs" >&2
  status=1
fi
# The user32 calls that act on a window or its messages, by name (A, W and Ptr forms too).
window_calls='(SetWindowText|GetWindowText|GetWindowTextLength|GetDlgItem|SetDlgItemText|'
window_calls+='GetDlgItemText|SendDlgItemMessage|SendMessage|SendMessageTimeout|SendNotifyMessage|'
window_calls+='PostMessage|PostThreadMessage|GetWindowLong|SetWindowLong|GetWindowLongPtr|'
window_calls+='SetWindowLongPtr|GetProp|SetProp|RemoveProp|MessageBeep|MessageBox|EnableWindow|'
window_calls+='ShowWindow|DestroyWindow|CreateWindowEx|SetTimer|KillTimer|InvalidateRect|'
window_calls+='RedrawWindow|FlashWindow|FlashWindowEx|SetFocus|GetParent|IsWindow|FindWindow)'
window_calls_at="\\b${window_calls}(A|W)?[[:space:]]*\\("
outside=$(for file in "${cpp[@]}"; do
  case $file in
    runs/job_threads.cpp | runs/options_box.cpp | runs/window_text.h) ;;
    runs/*) grep -HnE "$window_calls_at" "$file" | grep -vE '^[^:]+:[0-9]+: *//' || true ;;
  esac
done)
if [ -n "$outside" ]; then
  printf '%s\n' "$outside" >&2
  echo "lint: FAIL: the window calls above stand in runs/ outside its entry points" \
    "(runs/job_threads.cpp, runs/options_box.cpp) and WindowText (runs/window_text.h)" >&2
  status=1
fi
[ "$status" -ne 0 ] ||
  echo "lint: clang-format $format_version: ${#cpp[@]} C/C++ files laid out as .clang-format says;" \
    "shellcheck $(shellcheck --version | sed -n 's/^version: //p'): ${#shell[@]} shell scripts clean;" \
    "includes run app -> window -> runs; runs/ calls on windows only in its entry points"
exit $status
