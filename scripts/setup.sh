#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when they are missing.
# Idempotent, and quiet when nothing is missing; safe to run on every build.
#   scripts/setup.sh [win32] [clang] [wine32]   also the 32-bit cross-compiler, clang for the
#                                               target, 32-bit Wine (adds the i386 architecture)
#   scripts/setup.sh lint                       only clang-format and shellcheck (scripts/lint.sh)
# Installing needs root or sudo and the package network (apt's configured sources).
set -euo pipefail
# shellcheck source=steps.sh
source "$(dirname "$0")/steps.sh"

packages=(
  cmake make                          # the build
  g++-mingw-w64-x86-64-posix          # cross-compiler for 64-bit Windows
  googletest                          # GoogleTest's sources, built for the target
  wine wine64                         # runs the Windows programs
  xvfb xauth                          # a virtual display for the window tests
  fonts-wine                          # Wine's fonts: caption buttons and Tahoma
  xdotool python3 python3-xlib        # keys, mouse and drag-and-drop from outside
  imagemagick                         # screenshots
  procps                              # ps for the scripts
  bc                                  # the benchmarks' arithmetic
  util-linux                          # flock: one command at a time in a Wine prefix
  locales                             # locale-gen: the tests' Japanese locale
)
# The tests in code page 932 run Wine with LC_ALL=ja_JP.UTF-8. Wine takes the ANSI code page
# from the locale's name, but reads Unix file names in its character set only where the locale
# exists: without it a Japanese file name comes through as Latin letters.
locales=(ja_JP.UTF-8)
usage() {
  echo "usage: scripts/setup.sh [win32] [clang] [wine32] | scripts/setup.sh lint" >&2
  exit 2
}
for group in "$@"; do
  case $group in
    win32) packages+=(g++-mingw-w64-i686-posix) ;;  # cross-compiler for 32-bit Windows
    clang) packages+=(clang) ;;                     # a second compiler for the same target
    wine32) packages+=(wine32:i386) ;;              # runs the 32-bit build's tests
    lint)                                           # alone: scripts/lint.sh, before any build
      (($# == 1)) || usage
      packages=(clang-format shellcheck)            # the sources' layout, the scripts' faults
      locales=()
      ;;
    *) usage ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
# Generates the locales that `locale -a` does not list (it names ja_JP.UTF-8 ja_JP.utf8).
make_locales() {
  local locale wanted=()
  for locale in "${locales[@]}"; do
    locale -a 2>/dev/null | grep -qix "${locale%.UTF-8}.utf8" || wanted+=("$locale")
  done
  ((${#wanted[@]})) || return 0
  local sudo_locales=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || {
      echo "setup: generating the locales ${wanted[*]} needs root: run this as root" >&2
      exit 1
    }
    sudo_locales="sudo"
  fi
  step_begin "setup: generating the locales ${wanted[*]} (locale-gen)"
  for locale in "${wanted[@]}"; do
    if grep -q "^# *$locale UTF-8\$" /etc/locale.gen 2>/dev/null; then
      $sudo_locales sed -i "s/^# *\($locale UTF-8\)\$/\1/" /etc/locale.gen
    elif ! grep -q "^$locale UTF-8\$" /etc/locale.gen 2>/dev/null; then
      echo "$locale UTF-8" | $sudo_locales tee -a /etc/locale.gen >/dev/null
    fi
  done
  $sudo_locales locale-gen >/dev/null
  step_end
}

if ((${#missing[@]} == 0)); then
  make_locales
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: missing packages: ${missing[*]}" >&2
    echo "setup: installing them needs root: run this as root, or install sudo" >&2
    exit 1
  fi
  sudo="sudo"
fi
echo "setup: missing ${#missing[@]} of the packages this needs: ${missing[*]}" >&2
echo "setup: installing them with apt-get${sudo:+ through sudo}, from the package network" >&2
if [[ " ${missing[*]} " == *" wine "* ]]; then
  # Measured on a new minimal Debian bookworm: Wine, the cross-compiler, fonts, X libraries.
  echo "setup: on a new machine that is about 390 packages with their dependencies:" \
    "about 430 MB to download, 2.1 GB on disk, a few minutes" >&2
fi
if [[ " ${missing[*]} " == *:i386\ * ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "setup: adding the i386 architecture for 32-bit Wine (dpkg --add-architecture i386)" >&2
  $sudo dpkg --add-architecture i386
fi
step_begin "setup: reading the package lists (apt-get update)"
$sudo apt-get update -qq
step_end
# What apt will really do on this machine, counted before it does it.
plan=$(LC_ALL=C $sudo apt-get install --assume-no "${missing[@]}" 2>/dev/null || true)
count=$(sed -n 's/^.* upgraded, \([0-9]*\) newly installed.*/\1/p' <<<"$plan")
download=$(sed -n 's/^Need to get \([^ ]* [^ ]*\).*/\1/p' <<<"$plan")
disk=$(sed -n 's/^After this operation, \([^ ]* [^ ]*\) .*/\1/p' <<<"$plan")
step_begin "setup: installing ${count:-?} packages (${download:-?} to download, ${disk:-?} on disk)"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
step_end
make_locales
