#!/usr/bin/env python3
"""Writes a zip archive whose bytes depend only on the files' contents and names.

    make_zip.py ARCHIVE EPOCH NAME=PATH...

Each NAME is the file's name inside the archive, PATH where its bytes are. The entries are
sorted by name and all carry the same time (EPOCH, seconds since 1970, as UTC; not before
1980, which zip cannot hold), the same attributes and the same compression, so that the same
inputs give the same archive on any machine, whatever its clock, time zone or file order.
"""
import sys
import time
import zipfile


def main(argv):
    if len(argv) < 4:
        sys.stderr.write("usage: make_zip.py ARCHIVE EPOCH NAME=PATH...\n")
        return 2
    archive, epoch = argv[1], max(int(argv[2]), 315532800)
    date_time = time.gmtime(epoch)[:6]
    entries = sorted(tuple(arg.split("=", 1)) for arg in argv[3:])
    with zipfile.ZipFile(archive, "w") as out:
        for name, path in entries:
            info = zipfile.ZipInfo(name, date_time)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0  # as written on Windows: no Unix owner or mode
            info.external_attr = 0x20  # FILE_ATTRIBUTE_ARCHIVE
            with open(path, "rb") as source:
                out.writestr(info, source.read(), compresslevel=9)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
