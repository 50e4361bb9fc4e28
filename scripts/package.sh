#!/usr/bin/env bash
# Builds the release archives for Windows users into dist/, for 64-bit and 32-bit Windows:
#   NvxShell-VERSION-win64.zip        NvxShell.exe and README.txt
#   NvxShell-VERSION-win64-demo.zip   the same, plus the demo analyzer as NVX.EXE and samples/
#   NvxShell-VERSION-win32.zip, NvxShell-VERSION-win32-demo.zip   the same for 32-bit Windows
# VERSION is project(VERSION) of CMakeLists.txt. The archives are reproducible: the same
# sources give the same bytes on any machine (no link time stamps, no build folders in the
# programs, fixed dates and order in the zip; the date is the last commit's, or
# SOURCE_DATE_EPOCH when set).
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
# shellcheck source=../tests/e2e/window_helpers.sh
source "$root/tests/e2e/window_helpers.sh"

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
# The Windows user's README, with Windows line ends.
sed -e "s/@VERSION@/$NVX_VERSION/g" -e 's/$/\r/' "$root/packaging/README.txt" >"$stage/README.txt"

for target in win64:mingw-w64-x86_64.cmake win32:mingw-w64-i686.cmake; do
  arch=${target%%:*}
  toolchain=${target#*:}
  build="$package_build/$arch"
  # Only the product: the program and the demo analyzer, without the tests.
  env -u SOURCE_DATE_EPOCH NVX_BUILD_DIR="$build" NVX_TOOLCHAIN="$toolchain" \
    NVX_CONFIGURE=-DBUILD_TESTING=OFF "$root/scripts/build.sh" --target NvxShell demo_nvx >/dev/null

  step_begin "package: $arch archives into $dist"
  name="NvxShell-$NVX_VERSION-$arch"
  entries=("$name/NvxShell.exe=$build/bin/NvxShell.exe" "$name/README.txt=$stage/README.txt")
  /usr/bin/python3 "$root/scripts/make_zip.py" "$dist/$name.zip" "$SOURCE_DATE_EPOCH" \
    "${entries[@]}"
  entries+=("$name/NVX.EXE=$build/demo/NVX.EXE")
  for sample in "$build/demo/samples"/*; do
    entries+=("$name/samples/$(basename "$sample")=$sample")
  done
  /usr/bin/python3 "$root/scripts/make_zip.py" "$dist/$name-demo.zip" "$SOURCE_DATE_EPOCH" \
    "${entries[@]}"
  step_end "$name.zip, $name-demo.zip"
done
ls -l "$dist"/NvxShell-"$NVX_VERSION"-*.zip
