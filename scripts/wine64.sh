#!/bin/sh
# Runs a 64-bit Windows program under Wine's 64-bit loader, as `wine` does while 32-bit Wine
# is not installed. Once it is, Debian's `wine` takes the 32-bit loader, which hands a 64-bit
# program on through start.exe, and that cannot start one whose path is longer than MAX_PATH.
loader=/usr/lib/wine/wine64
if [ -x "$loader" ]; then
  export WINELOADER="$loader"
  exec "$loader" "$@"
fi
exec wine "$@"
