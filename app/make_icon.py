#!/usr/bin/env python3
"""Draws the program's icon and writes it as NvxShell.ico beside this file: a blue tile with
a dark edge and five bars of a sound wave, the tallest one amber, at every size Windows asks
an icon for (16 to 256 pixels). Each size is drawn for its own pixel grid (bars on whole
pixels, their ends rounded only where there are pixels enough), not scaled from a large one.

The .ico is committed, so that a build needs no Python; run this only to change the icon.
`make_icon.py --check` tells whether the committed file is what this draws (a test runs it).
The output depends only on this file: the same bytes on any machine.
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ICON_FILE = os.path.join(HERE, "NvxShell.ico")

# The sizes Windows picks from: small and large icons at 100 to 200 % scaling, Explorer's
# views, and 256 for its largest view (stored as PNG, as Windows expects at that size).
SIZES = (16, 20, 24, 32, 40, 48, 64, 256)

# The program's colours. The demo analyzer's icon (tools/nvx/make_icon.py) draws the same
# shapes in colours of its own.
PROGRAM_COLOURS = {
    "edge": (0x0B, 0x2A, 0x55),
    "tile top": (0x3B, 0x8E, 0xDB),
    "tile bottom": (0x1A, 0x4F, 0x96),
    "bar": (0xFF, 0xFF, 0xFF),
    "tallest bar": (0xFF, 0xB2, 0x3F),
}
# The bars' heights as shares of the tile's inside, left to right.
BAR_HEIGHTS = (0.36, 0.64, 0.94, 0.72, 0.48)
SUBSAMPLES = 8  # per pixel and axis, where a shape's edge crosses a pixel


def whole(value):
    """The nearest whole number, halves up (not Python's round-half-even)."""
    return int(value + 0.5)


class RoundedRect:
    """A rectangle with rounded corners, in pixel coordinates (pixel x covers x to x + 1)."""

    def __init__(self, left, top, right, bottom, radius):
        self.left, self.top, self.right, self.bottom = left, top, right, bottom
        self.radius = min(radius, (right - left) / 2, (bottom - top) / 2)

    def contains(self, x, y):
        if x < self.left or x > self.right or y < self.top or y > self.bottom:
            return False
        r = self.radius
        nearest_x = min(max(x, self.left + r), self.right - r)
        nearest_y = min(max(y, self.top + r), self.bottom - r)
        return (x - nearest_x) ** 2 + (y - nearest_y) ** 2 <= r * r

    def coverage(self, px, py):
        """The share of pixel (px, py) inside the shape."""
        if px + 1 <= self.left or px >= self.right or py + 1 <= self.top or py >= self.bottom:
            return 0.0
        # The shape is convex: a pixel whose four corners are inside lies wholly inside.
        if all(self.contains(px + dx, py + dy) for dx in (0, 1) for dy in (0, 1)):
            return 1.0
        step = 1.0 / SUBSAMPLES
        inside = 0
        for i in range(SUBSAMPLES):
            for j in range(SUBSAMPLES):
                if self.contains(px + (i + 0.5) * step, py + (j + 0.5) * step):
                    inside += 1
        return inside / (SUBSAMPLES * SUBSAMPLES)


def layers(size, colours):
    """The shapes of one size, back to front: (shape, colour for row y)."""
    margin = max(1, whole(size / 16))
    edge = max(1, whole(size / 32))
    radius = (size - 2 * margin) * 0.2
    outer = RoundedRect(margin, margin, size - margin, size - margin, radius)
    inner = RoundedRect(margin + edge, margin + edge, size - margin - edge, size - margin - edge,
                        radius - edge)
    span = inner.bottom - inner.top

    def tile_colour(y):
        share = (y + 0.5 - inner.top) / span
        share = min(max(share, 0.0), 1.0)
        return tuple(whole(a + (b - a) * share)
                     for a, b in zip(colours["tile top"], colours["tile bottom"]))

    shapes = [(outer, lambda y: colours["edge"]), (inner, tile_colour)]

    bar_width = max(1, whole(size * 0.085))
    gap = max(1, whole(size * 0.055))
    total = 5 * bar_width + 4 * gap
    # The middle bar takes the odd pixel, so that the wave sits in the middle of the tile.
    middle_width = bar_width + (size - total) % 2
    total += middle_width - bar_width
    x = (size - total) // 2
    tallest = BAR_HEIGHTS.index(max(BAR_HEIGHTS))
    for index, share in enumerate(BAR_HEIGHTS):
        width = middle_width if index == 2 else bar_width
        height = whole(share * span)
        if (size - height) % 2:
            height -= 1  # whole pixels at both ends, about the tile's middle
        top = (size - height) // 2
        cap = width / 2 if width >= 3 else 0  # round ends only where they can show
        colour = colours["tallest bar"] if index == tallest else colours["bar"]
        shapes.append((RoundedRect(x, top, x + width, top + height, cap),
                       lambda y, colour=colour: colour))
        x += width + gap
    return shapes


def draw(size, colours):
    """The size's pixels: rows top to bottom of (r, g, b, a) bytes, alpha not premultiplied."""
    shapes = layers(size, colours)
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            red = green = blue = alpha = 0.0
            for shape, colour_of in shapes:
                cover = shape.coverage(px, py)
                if cover == 0.0:
                    continue
                r, g, b = (c / 255 for c in colour_of(py))
                out = cover + alpha * (1 - cover)
                red = (r * cover + red * alpha * (1 - cover)) / out
                green = (g * cover + green * alpha * (1 - cover)) / out
                blue = (b * cover + blue * alpha * (1 - cover)) / out
                alpha = out
            a = whole(alpha * 255)
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((whole(red * 255), whole(green * 255), whole(blue * 255), a))
        rows.append(row)
    return rows


def bitmap_image(size, rows):
    """An icon image as Windows stores it below 256 pixels: a 32-bit DIB, bottom-up, twice
    the height for the AND mask that follows it (set where the pixel is transparent)."""
    mask_stride = (size + 31) // 32 * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0,
                         size * size * 4 + size * mask_stride, 0, 0, 0, 0)
    colour = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            colour += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(colour) + bytes(mask)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(
        ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_image(size, rows):
    """An 8-bit RGBA PNG, every row unfiltered."""
    raw = b"".join(b"\0" + bytes(channel for pixel in row for channel in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6,
                                                                  0, 0, 0)) +
            png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))


def icon_file(colours):
    images = []
    for size in SIZES:
        rows = draw(size, colours)
        images.append((size, png_image(size, rows) if size >= 256 else bitmap_image(size, rows)))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for size, data in images:
        dimension = 0 if size >= 256 else size  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", dimension, dimension, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return directory + entries + b"".join(data for _, data in images)


def main(argv, path=ICON_FILE, colours=PROGRAM_COLOURS):
    """Writes the icon in those colours to `path`, or with --check tells whether it is there."""
    made = icon_file(colours)
    if argv[1:] == ["--check"]:
        with open(path, "rb") as committed:
            if committed.read() != made:
                sys.stderr.write("%s: %s is not what this script draws: run it and commit the "
                                 "result\n" % (os.path.basename(argv[0]), path))
                return 1
        return 0
    if argv[1:]:
        sys.stderr.write("usage: %s [--check]\n" % os.path.basename(argv[0]))
        return 2
    with open(path, "wb") as out:
        out.write(made)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
