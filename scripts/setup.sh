#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when they are missing.
# Idempotent and quiet; safe to run on every build.
set -euo pipefail

packages=(
  cmake make                          # the build
  g++-mingw-w64-x86-64-posix          # cross-compiler for 64-bit Windows
  googletest                          # GoogleTest's sources, built for the target
  wine wine64                         # runs the Windows programs
  xvfb xauth                          # a virtual display for the window tests
  fonts-wine                          # Wine's fonts: caption buttons and Tahoma
  xdotool python3 python3-xlib        # keys, mouse and drag-and-drop from outside
  imagemagick                         # screenshots
  procps                              # pgrep/pkill for the scripts' own processes
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq \
    "${missing[@]}" >/dev/null
fi
