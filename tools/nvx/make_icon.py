#!/usr/bin/env python3
"""Draws the demo analyzer's icon and writes it as demo_nvx.ico beside this file: the
program's icon (app/make_icon.py draws both, at the same sizes) in a console's colours, a
charcoal tile with green bars, so that in Explorer the demo NVX.EXE is never taken for the
program, nor for the real analyzer, whose icon is neither.

The .ico is committed, so that a build needs no Python; run this only to change the icon.
`make_icon.py --check` tells whether the committed file is what this draws (a test runs it).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "app"))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import make_icon  # noqa: E402  (app/make_icon.py, found through the path above)

ICON_FILE = os.path.join(HERE, "demo_nvx.ico")
DEMO_COLOURS = {
    "edge": (0x14, 0x14, 0x14),
    "tile top": (0x5C, 0x5C, 0x5C),
    "tile bottom": (0x2B, 0x2B, 0x2B),
    "bar": (0x7D, 0xDB, 0x6F),
    "tallest bar": (0xFF, 0xB2, 0x3F),
}

if __name__ == "__main__":
    sys.exit(make_icon.main(sys.argv, ICON_FILE, DEMO_COLOURS))
