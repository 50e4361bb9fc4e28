#!/usr/bin/env bash
# Builds the release archives for Windows users into dist/, for 64-bit and 32-bit Windows:
#   NvxShell-VERSION-win64.zip        NvxShell.exe, README.txt, CHANGES.txt, LICENSE.txt
#   NvxShell-VERSION-win64-demo.zip   the same, plus the demo analyzer as NVX.EXE and samples/
#   NvxShell-VERSION-win32.zip, NvxShell-VERSION-win32-demo.zip   the same for 32-bit Windows
#   SHA256SUMS                        the four archives' SHA-256 sums (sha256sum -c SHA256SUMS)
# VERSION is project(VERSION) of CMakeLists.txt. The archives' programs carry no debug
# information (the build folders keep the programs as linked). The archives are reproducible:
# the same sources give the same bytes on any machine (no link or strip time stamps, no build
# folders in the programs, fixed dates and order in the zip; the date is the last commit's,
# or SOURCE_DATE_EPOCH when set).
# The builds run without SOURCE_DATE_EPOCH: Debian's MinGW-w64 linker would take it as the
# link time stamp, which would hide a missing --no-insert-timestamp from the test that
# compares two builds.
#   NVX_PACKAGE_BUILD=folder   where the two release builds go (build/package)
#   NVX_DIST=folder            where the archives go (dist)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
package_build=${NVX_PACKAGE_BUILD:-$root/build/package}
dist=${NVX_DIST:-$root/dist}
# shellcheck source=steps.sh
source "$root/scripts/steps.sh"
# shellcheck source=program_window.sh
source "$root/scripts/program_window.sh"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if ! SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null); then
    # Sources without git history (a copied tree, or no git installed): the archives are
    # still the same on every such machine, but not the same as those of a checkout.
    SOURCE_DATE_EPOCH=315532800
    echo "package: no git history here, so the archives are dated 1980-01-01; set" \
      "SOURCE_DATE_EPOCH (the commit's time) to get the bytes of a checkout" >&2
  fi
fi

mkdir -p "$dist"
stage=$(mktemp -d "${TMPDIR:-/tmp}/nvx-package.XXXXXX")
trap 'rm -rf "$stage"' EXIT
# The Windows user's texts, with Windows line ends; README.txt gets the version and LICENSE's
# copyright line.
copyright=$(grep -m 1 '^Copyright ' "$root/LICENSE") || {
  echo "package: no line starting with \"Copyright \" in $root/LICENSE" >&2
  exit 1
}
windows_text() {
  /usr/bin/python3 -c 'import sys
text = open(sys.argv[1], encoding="ascii").read()
text = text.replace("@VERSION@", sys.argv[3]).replace("@COPYRIGHT@", sys.argv[4])
open(sys.argv[2], "w", encoding="ascii", newline="\r\n").write(text)' "$1" "$2" "$NVX_VERSION" "$copyright"
}
windows_text "$root/packaging/README.txt" "$stage/README.txt"
windows_text "$root/packaging/CHANGES.txt" "$stage/CHANGES.txt"
windows_text "$root/LICENSE" "$stage/LICENSE.txt"
archives=()

for target in win64:mingw-w64-x86_64.cmake win32:mingw-w64-i686.cmake; do
  arch=${target%%:*}
  toolchain=${target#*:}
  build="$package_build/$arch"
  # Only the product: the program and the demo analyzer, without the tests.
  env -u SOURCE_DATE_EPOCH NVX_BUILD_DIR="$build" NVX_TOOLCHAIN="$toolchain" \
    NVX_CONFIGURE=-DBUILD_TESTING=OFF "$root/scripts/build.sh" --target NvxShell demo_nvx >/dev/null

  step_begin "package: $arch archives into $dist"
  # The programs without their debug information and symbols. strip writes the clock's time
  # into the program's header unless SOURCE_DATE_EPOCH names one: 0, as the link left it.
  strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt")
  mkdir -p "$stage/$arch"
  for program in bin/NvxShell.exe demo/NVX.EXE; do
    SOURCE_DATE_EPOCH=0 "${strip:?no CMAKE_STRIP in $build/CMakeCache.txt}" \
      -o "$stage/$arch/${program#*/}" "$build/$program"
  done
  name="NvxShell-$NVX_VERSION-$arch"
  entries=("$name/NvxShell.exe=$stage/$arch/NvxShell.exe")
  for text in README.txt CHANGES.txt LICENSE.txt; do
    entries+=("$name/$text=$stage/$text")
  done
  /usr/bin/python3 "$root/scripts/make_zip.py" "$dist/$name.zip" "$SOURCE_DATE_EPOCH" \
    "${entries[@]}"
  entries+=("$name/NVX.EXE=$stage/$arch/NVX.EXE")
  for sample in "$build/demo/samples"/*; do
    entries+=("$name/samples/$(basename "$sample")=$sample")
  done
  /usr/bin/python3 "$root/scripts/make_zip.py" "$dist/$name-demo.zip" "$SOURCE_DATE_EPOCH" \
    "${entries[@]}"
  step_end_with "$name.zip, $name-demo.zip"
  archives+=("$name.zip" "$name-demo.zip")
done
# Beside the archives, for checking a download (sha256sum -c SHA256SUMS; on Windows,
# certutil -hashfile FILE SHA256 or PowerShell's Get-FileHash).
(cd "$dist" && sha256sum "${archives[@]}" >SHA256SUMS)
(cd "$dist" && ls -l "${archives[@]}" SHA256SUMS)
