#!/usr/bin/env bash
# Proves that scripts/package.sh is reproducible: builds the archives twice from clean build
# folders, the second time from a copy of the sources in another folder (as another machine
# would have them), and compares them byte for byte, and their SHA256SUMS. Also checks what
# each archive holds: the Windows texts (ASCII, CRLF, version and copyright filled in), the
# programs for the right machine, without debug information, time stamp, or build or source
# folder. Then unpacks the archives as a Windows user does and runs them under Wine: the
# program file's version resource and icons read back with Win32 calls and its caption's icon
# on the screen (build/bin/program_file_tests.exe on the unpacked program), the window without
# NVX.EXE as README.txt describes it, the demo archive's NVX.EXE read back the same way (its
# version resource names it the demo, its icon is its own), and its batch over its samples. The
# 32-bit archives run only where 32-bit Wine is installed (as .ci/run does); it says so.
#   scripts/package_test.sh        (run by .ci/run)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=steps.sh
source "$root/scripts/steps.sh"
# shellcheck source=program_window.sh
source "$root/scripts/program_window.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/nvx-package-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package_test: FAIL: $*" >&2
  exit 1
}

# One date for both, as the same commit gives it on any machine.
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)

# The second source tree: the work tree without its build folders, elsewhere.
copy="$work/another machine/source"
mkdir -p "$copy"
(cd "$root" && tar -cf - --exclude=./.git --exclude='./build*' --exclude=./dist .) |
  (cd "$copy" && tar -xf -)

step_begin "package test: first build"
NVX_PACKAGE_BUILD="$work/first build" NVX_DIST="$work/first" "$root/scripts/package.sh" >/dev/null
step_end
step_begin "package test: second build, from the copy in another folder and time zone (UTC+14: its step lines show that clock)"
(cd "$work" && TZ=Pacific/Kiritimati NVX_PACKAGE_BUILD="$work/second build" \
  NVX_DIST="$work/second" "$copy/scripts/package.sh" >/dev/null)
step_end

archives=()
for arch in win64 win32; do
  archives+=("NvxShell-$NVX_VERSION-$arch.zip" "NvxShell-$NVX_VERSION-$arch-demo.zip")
done
made=$(cd "$work/first" && printf '%s\n' *)
[ "$made" = "$(printf '%s\n' "${archives[@]}" SHA256SUMS | sort)" ] ||
  fail "the archives are: ${made//$'\n'/ }"

# The sums beside the archives: the four archives, each right, the same from both builds.
cmp "$work/first/SHA256SUMS" "$work/second/SHA256SUMS" ||
  fail "SHA256SUMS differs between two builds of the same sources"
[ "$(sed 's/^[0-9a-f]\{64\}  //' "$work/first/SHA256SUMS")" = "$(printf '%s\n' "${archives[@]}")" ] ||
  fail "SHA256SUMS lists:"$'\n'"$(cat "$work/first/SHA256SUMS")"
(cd "$work/first" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the archives"

# One archive's member, as bytes on stdout.
member() {
  /usr/bin/python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))' "$1" "$2"
}
texts=(README.txt CHANGES.txt LICENSE.txt)
copyright=$(grep -m 1 '^Copyright ' "$root/LICENSE")
samples=("$root/tools/nvx/samples"/*)
samples=("${samples[@]##*/}")
for archive in "${archives[@]}"; do
  cmp "$work/first/$archive" "$work/second/$archive" ||
    fail "$archive differs between two builds of the same sources"
  arch=${archive#NvxShell-"$NVX_VERSION"-}
  arch=${arch%%[.-]*}
  folder="NvxShell-$NVX_VERSION-$arch"
  wanted=$(printf "$folder/%s\n" NvxShell.exe "${texts[@]}")
  if [[ $archive == *-demo.zip ]]; then
    wanted+=$'\n'"$folder/NVX.EXE"$'\n'$(printf "$folder/samples/%s\n" "${samples[@]}")
  fi
  listed=$(/usr/bin/python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' \
    "$work/first/$archive")
  [ "$listed" = "$(sort <<<"$wanted")" ] || fail "$archive holds:"$'\n'"$listed"

  # The texts as Notepad shows them: ASCII, every line ended by CR LF, nothing left unfilled.
  for text in "${texts[@]}"; do
    member "$work/first/$archive" "$folder/$text" >"$work/$text"
    LC_ALL=C grep -q -P '[^\x00-\x7F]' "$work/$text" && fail "$archive's $text holds bytes outside ASCII"
    [ "$(tail -c 2 "$work/$text" | od -An -c | tr -d ' ')" = '\r\n' ] ||
      fail "$archive's $text does not end with CR LF"
    [ "$(tr -d '\r' <"$work/$text" | wc -l)" -eq "$(grep -c $'\r$' "$work/$text")" ] ||
      fail "$archive's $text has a line end without CR"
    ! grep -n '@[A-Z]*@' "$work/$text" || fail "$archive's $text has the places above unfilled"
  done
  [ "$(head -n 2 "$work/README.txt" | tr -d '\r')" = \
    "NOLVEX ANALYZER (GUI SHELL), VERSION $NVX_VERSION"$'\n'"$copyright. Free to use, copy and change under the MIT licence: see LICENSE.txt." ] ||
    fail "$archive's README.txt begins: $(head -n 2 "$work/README.txt")"
  [ "$(tr -d '\r' <"$work/LICENSE.txt")" = "$(cat "$root/LICENSE")" ] ||
    fail "$archive's LICENSE.txt is not LICENSE"
  grep -q "^Version $NVX_VERSION"$'\r$' "$work/CHANGES.txt" ||
    fail "$archive's CHANGES.txt has no section for version $NVX_VERSION"
done

# What the PE header and section table say: the machine (8664 x86-64, 14c x86), the link time
# stamp, the number of COFF symbols, and the sections' names (a name longer than 8 bytes, as
# .debug_info or .eh_frame, is "/N", N its offset in the string table after the symbols).
pe_facts() {
  /usr/bin/python3 -c 'import struct, sys
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 60)[0]
machine, sections, stamp, symbol_table, symbols, optional = struct.unpack_from("<HHIIIH", data, pe + 4)
strings = symbol_table + 18 * symbols
table = pe + 24 + optional
names = []
for i in range(sections):
    name = data[table + 40 * i:table + 40 * i + 8].rstrip(b"\0")
    if name.startswith(b"/"):
        start = strings + int(name[1:])
        name = data[start:data.index(b"\0", start)]
    names.append(name.decode("latin-1"))
print("%x %d %d %s" % (machine, stamp, symbols, ",".join(names)))' "$1"
}

# The programs, as built both times: for the right machine, and naming no folder of either
# build or source tree; and as archived: the same programs without debug information,
# symbols or time stamp.
for arch in win64 win32; do
  case $arch in win64) machine=8664 ;; win32) machine=14c ;; esac
  folder="NvxShell-$NVX_VERSION-$arch"
  for program in bin/NvxShell.exe demo/NVX.EXE; do
    for build in "$work/first build" "$work/second build"; do
      file="$build/$arch/$program"
      [ "$(head -c 2 "$file")" = "MZ" ] || fail "$file is no Windows program"
      read -r seen_machine _ <<<"$(pe_facts "$file")"
      [ "$seen_machine" = "$machine" ] || fail "$file is for machine $seen_machine, not $machine"
      if grep -a -o -F -e "$work" -e "$root" "$file" | head -n 3 | grep .; then
        fail "$file names a build or source folder (above)"
      fi
    done
    member "$work/first/$folder-demo.zip" "$folder/${program#*/}" >"$work/archived.exe"
    read -r seen_machine stamp symbols section_names <<<"$(pe_facts "$work/archived.exe")"
    [ "$seen_machine" = "$machine" ] || fail "$folder's ${program#*/} is for machine $seen_machine"
    [ "$stamp" -eq 0 ] || fail "$folder's ${program#*/} has the time stamp $stamp"
    [ "$symbols" -eq 0 ] || fail "$folder's ${program#*/} has $symbols symbols"
    [[ ,$section_names, != *,.debug* ]] ||
      fail "$folder's ${program#*/} has debug sections: $section_names"
  done
  cmp <(member "$work/first/$folder.zip" "$folder/NvxShell.exe") \
    <(member "$work/first/$folder-demo.zip" "$folder/NvxShell.exe") ||
    fail "$folder.zip and $folder-demo.zip hold different programs"
done

# As a Windows user has them: each archive unpacked into a folder of its own, run under Wine
# in a new prefix of this test's own, as on a new Windows machine. (A build folder's prefixes
# may be older than 32-bit Wine on this machine, and such a prefix runs no 32-bit program.)
# A relative NVX_BUILD_DIR is taken from where the command was given, here and in the
# scripts this one calls, whatever folder they work in.
if [ -n "${NVX_BUILD_DIR:-}" ]; then
  NVX_BUILD_DIR=$(realpath -m -- "$NVX_BUILD_DIR")
  export NVX_BUILD_DIR
fi
build=${NVX_BUILD_DIR:-$root/build}
"$root/scripts/build.sh" --target program_file_tests window_driver >/dev/null
# shellcheck source=wine_env.sh
source "$root/scripts/wine_env.sh"
trap 'wine_env_stop; rm -rf "$work"' EXIT
wine_env_start "$work" windows
helpers_bin=$build/bin

# Unpacks an archive into a folder named as in a Windows user's Downloads.
unpack() {
  rm -rf "$work/Downloads/Nvx Shell"
  mkdir -p "$work/Downloads/Nvx Shell"
  /usr/bin/python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
    "$work/first/$1" "$work/Downloads/Nvx Shell"
  unpacked="$work/Downloads/Nvx Shell/${1%.zip}"
  unpacked=${unpacked%-demo}
}

# Starts the unpacked program and waits for its window.
start_unpacked() {
  (cd "$unpacked" && exec wine ./NvxShell.exe) >"$work/program.out" 2>&1 </dev/null 9>&- &
  program_pid=$!
  driver wait-window 30000 >/dev/null || fail "$1: no window appeared"
}

# Leaves with Exit, as README.txt says the options are saved, and expects exit code 0.
exit_unpacked() {
  driver click "$ID_EXIT" wait-gone 10000 >/dev/null || fail "$1: Exit did not close the window"
  local status=0
  wait "$program_pid" || status=$?
  [ "$status" -eq 0 ] || fail "$1: the program ended with $status"
}

wine32=
dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed' && wine32=1
sample_files=("$root/tools/nvx/samples"/*)
for arch in win64 win32; do
  if [ "$arch" = win32 ] && [ -z "$wine32" ]; then
    echo "package_test: 32-bit Wine (wine32) is not installed: the unpacked 32-bit archives" \
      "are checked as files only" >&2
    continue
  fi
  name="NvxShell-$NVX_VERSION-$arch"
  step_begin "package test: $name.zip unpacked and run"
  unpack "$name.zip"
  NVX_PROGRAM_FILE=$(windows_path "$unpacked/NvxShell.exe") \
    wine "$build/bin/program_file_tests.exe" >"$work/program_file_tests.out" 2>&1 ||
    fail "$name.zip's program, read back:"$'\n'"$(tail -n 30 "$work/program_file_tests.out")"
  # Without NVX.EXE, as README.txt says: neither "?" nor a run can start it, and both say so.
  start_unpacked "$name.zip"
  driver click "$ID_HELP" >/dev/null || fail "$name.zip: ? could not be pressed"
  driver wait-text "$ID_OUTPUT" contains "Can't start the program" 10000 >/dev/null ||
    fail "$name.zip without NVX.EXE: ? left the box with: $(driver text "$ID_OUTPUT")"
  drop_on_window "${sample_files[0]}" || fail "$name.zip: the drop did not finish"
  driver wait-enabled "$ID_RUN" 1 10000 click "$ID_RUN" \
    wait-text "$ID_OUTPUT" contains "[Number Of Files Processed By NVX = 1]" 60000 >/dev/null ||
    fail "$name.zip: the batch did not end: $(driver text "$ID_OUTPUT")"
  log=$(driver text "$ID_OUTPUT" | tr -d '\r')
  [ "$(grep -c "^Can't start the program" <<<"$log")" -eq 2 ] ||
    fail "$name.zip without NVX.EXE: the runs of -d;-cv read:"$'\n'"$log"
  exit_unpacked "$name.zip"
  step_end

  step_begin "package test: $name-demo.zip unpacked and run over its samples"
  unpack "$name-demo.zip"
  NVX_PROGRAM_FILE=$(windows_path "$unpacked/NvxShell.exe") \
    NVX_DEMO_FILE=$(windows_path "$unpacked/NVX.EXE") \
    wine "$build/bin/program_file_tests.exe" --gtest_filter='DemoAnalyzerFile.*' \
    >"$work/program_file_tests.out" 2>&1 ||
    fail "$name-demo.zip's NVX.EXE, read back:"$'\n'"$(tail -n 30 "$work/program_file_tests.out")"
  grep -q '^\[  PASSED  \] [1-9]' "$work/program_file_tests.out" ||
    fail "$name-demo.zip's NVX.EXE: no test read it back"
  start_unpacked "$name-demo.zip"
  demo_samples=("$unpacked/samples"/*)
  drop_on_window "${demo_samples[@]}" || fail "$name-demo.zip: the drop did not finish"
  driver wait-enabled "$ID_RUN" 1 10000 click "$ID_RUN" \
    wait-text "$ID_OUTPUT" contains "[Number Of Files Processed By NVX = ${#demo_samples[@]}]" \
    60000 >/dev/null || fail "$name-demo.zip: the batch did not end: $(driver text "$ID_OUTPUT")"
  log=$(driver text "$ID_OUTPUT" | tr -d '\r')
  ! grep -q "Can't start the program" <<<"$log" || fail "$name-demo.zip: a run did not start:"$'\n'"$log"
  for sample in "${demo_samples[@]}"; do
    [ "$(grep -c -F "File: $(windows_path "$sample")" <<<"$log")" -eq 2 ] ||
      fail "$name-demo.zip: the Log text does not show both runs of $sample:"$'\n'"$log"
  done
  exit_unpacked "$name-demo.zip"
  [ "$(cat "$unpacked/NvxShell.ini")" = $'-d;-cv\r' ] ||
    fail "$name-demo.zip: Exit saved NvxShell.ini as: $(cat -A "$unpacked/NvxShell.ini")"
  step_end
done

echo "package_test: the archives are byte for byte the same from both builds:"
(cd "$work/first" && cat SHA256SUMS && ls -l "${archives[@]}")
