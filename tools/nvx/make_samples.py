#!/usr/bin/env python3
"""Writes the demo analyzer's sample files into samples/: tiny files of the containers it
recognises, one of them cut short. The files are committed; run this only to change them."""
import math
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "samples")


def chunk(fourcc, data):
    """A RIFF chunk, padded to an even length."""
    return fourcc + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def riff_list(kind, *chunks):
    return chunk(b"LIST", kind + b"".join(chunks))


def avi():
    """2x2 pixels, one uncompressed frame at 25 frames/s, with an index."""
    width, height = 2, 2
    row = bytes([0, 0, 255, 0, 255, 0]) + b"\0\0"  # two BGR pixels, padded to 4 bytes
    frame = row + bytes([255, 0, 0, 255, 255, 255]) + b"\0\0"
    avih = struct.pack("<10I4I", 40000, len(frame) * 25, 0, 0x10, 1, 0, 1, len(frame),
                       width, height, 0, 0, 0, 0)
    strh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"DIB ", 0, 0, 0, 0, 1, 25, 0, 1,
                       len(frame), 0xFFFFFFFF, 0, 0, 0, width, height)
    strf = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(frame), 0, 0, 0, 0)
    hdrl = riff_list(b"hdrl", chunk(b"avih", avih),
                     riff_list(b"strl", chunk(b"strh", strh), chunk(b"strf", strf)))
    movi = riff_list(b"movi", chunk(b"00db", frame))
    idx1 = chunk(b"idx1", struct.pack("<4sIII", b"00db", 0x10, 4, len(frame)))
    return chunk(b"RIFF", b"AVI " + hdrl + movi + idx1)


def wav():
    """A tenth of a second of 440 Hz, 8 kHz mono 8-bit PCM."""
    rate = 8000
    samples = bytes(int(128 + 100 * math.sin(2 * math.pi * 440 * i / rate))
                    for i in range(rate // 10))
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)
    return chunk(b"RIFF", b"WAVE" + chunk(b"fmt ", fmt) + chunk(b"data", samples))


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png():
    """One orange pixel, 8-bit RGB."""
    ihdr = struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)
    pixels = zlib.compress(b"\x00\xff\x80\x00")  # filter byte "none", then R G B
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"IDAT", pixels) +
            png_chunk(b"IEND", b""))


def jpeg():
    """One mid-grey pixel, baseline: every coefficient is 0, so the Huffman tables need
    one code each (DC difference category 0, end of block), and the scan is one byte."""
    def segment(marker, data):
        return b"\xff" + bytes([marker]) + struct.pack(">H", len(data) + 2) + data
    one_code = bytes([1] + [0] * 15) + b"\x00"
    return (b"\xff\xd8" +
            segment(0xE0, b"JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00") +
            segment(0xDB, b"\x00" + b"\x01" * 64) +
            segment(0xC0, b"\x08\x00\x01\x00\x01\x01\x01\x11\x00") +
            segment(0xC4, b"\x00" + one_code) +
            segment(0xC4, b"\x10" + one_code) +
            segment(0xDA, b"\x01\x01\x00\x00\x3f\x00") +
            b"\x3f" +  # bits 0 (DC category 0), 0 (end of block), then 1s to fill the byte
            b"\xff\xd9")


def box(kind, data):
    return struct.pack(">I", len(data) + 8) + kind + data


def ftyp():
    return box(b"ftyp", b"isom" + struct.pack(">I", 0x200) + b"isommp41")


def mp4():
    """ftyp, a movie header without tracks, and a little media data."""
    matrix = struct.pack(">9I", 0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000)
    mvhd = (struct.pack(">IIIIIIH", 0, 0, 0, 1000, 0, 0x10000, 0x100) + b"\0" * 10 + matrix +
            b"\0" * 24 + struct.pack(">I", 1))
    return ftyp() + box(b"moov", box(b"mvhd", mvhd)) + box(b"mdat", b"nvx demo")


def cut_off_mp4():
    """A recording that stopped: the media data box says 64 KB, 200 bytes are there, and the
    movie header that would come last is missing."""
    return ftyp() + struct.pack(">I", 65536) + b"mdat" + bytes(range(200))


SAMPLES = {
    "Holiday clip.avi": avi,
    "tone.wav": wav,
    "pixel.png": png,
    "grey dot.jpg": jpeg,
    "clip.mp4": mp4,
    "Cut off recording.mp4": cut_off_mp4,
}

if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    for name, make in SAMPLES.items():
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(make())
