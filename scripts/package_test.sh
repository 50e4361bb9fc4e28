#!/usr/bin/env bash
# Proves that scripts/package.sh is reproducible: builds the archives twice from clean build
# folders, the second time from a copy of the sources in another folder (as another machine
# would have them), and compares them byte for byte. Also checks what each archive holds and
# that no build or source folder shows in the programs.
#   scripts/package_test.sh        (run by .ci/run)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=steps.sh
source "$root/scripts/steps.sh"
# shellcheck source=../tests/e2e/window_helpers.sh
source "$root/tests/e2e/window_helpers.sh"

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
[ "$(cd "$work/first" && ls)" = "$(printf '%s\n' "${archives[@]}" | sort)" ] ||
  fail "the archives are: $(cd "$work/first" && ls | tr '\n' ' ')"

samples=$(cd "$root/tools/nvx/samples" && ls)
for archive in "${archives[@]}"; do
  cmp "$work/first/$archive" "$work/second/$archive" ||
    fail "$archive differs between two builds of the same sources"
  arch=${archive#NvxShell-"$NVX_VERSION"-}
  arch=${arch%%[.-]*}
  folder="NvxShell-$NVX_VERSION-$arch"
  wanted=$(printf '%s\n' "$folder/NvxShell.exe" "$folder/README.txt")
  if [[ $archive == *-demo.zip ]]; then
    wanted+=$'\n'"$folder/NVX.EXE"$'\n'$(sed "s|^|$folder/samples/|" <<<"$samples")
  fi
  listed=$(/usr/bin/python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' \
    "$work/first/$archive")
  [ "$listed" = "$(sort <<<"$wanted")" ] || fail "$archive holds:"$'\n'"$listed"
done

# The machine field of a program's PE header: 8664 for x86-64, 014c for x86.
pe_machine() {
  local offset
  offset=$(od -An -t u4 -j 60 -N 4 "$1" | tr -d ' ')
  od -An -t x2 -j $((offset + 4)) -N 2 "$1" | tr -d ' '
}

# The programs, as built both times: for the right machine, and naming no folder of either
# build or source tree.
for arch in win64 win32; do
  case $arch in win64) machine=8664 ;; win32) machine=014c ;; esac
  for program in bin/NvxShell.exe demo/NVX.EXE; do
    for build in "$work/first build" "$work/second build"; do
      file="$build/$arch/$program"
      [ "$(head -c 2 "$file")" = "MZ" ] || fail "$file is no Windows program"
      [ "$(pe_machine "$file")" = "$machine" ] ||
        fail "$file is for machine $(pe_machine "$file"), not $machine"
      if grep -a -o -F -e "$work" -e "$root" "$file" | head -n 3 | grep .; then
        fail "$file names a build or source folder (above)"
      fi
    done
  done
done
echo "package_test: the archives are byte for byte the same from both builds:"
(cd "$work/first" && sha256sum "${archives[@]}")
