#!/usr/bin/env python3
# Writes an SJDF data file for the sjdata driver from a list of files:
#   make_sjdf.py OUTPUT FILE [FILE...]   (each entry is named after its file's base name)
# Names are stored shifted by the driver's name offset; data is stored chained
# (each byte after the first combined by exclusive-or with the stored byte before it).
import os
import struct
import sys

NAME_SHIFT = 0x80  # the driver's SJDF_NAME_SHIFT
HEAD_SIZE = 16
ENTRY_SIZE = 64
NAME_LIMIT = 55


def chained(data):
    out = bytearray(len(data))
    before = 0
    for i, byte in enumerate(data):
        out[i] = byte ^ before if i else byte
        before = out[i]
    return bytes(out)


def main(argv):
    if len(argv) < 3:
        sys.stderr.write("usage: make_sjdf.py OUTPUT FILE [FILE...]\n")
        return 2
    output, inputs = argv[1], argv[2:]
    entries, blobs = [], []
    offset = HEAD_SIZE + ENTRY_SIZE * len(inputs)
    for path in inputs:
        name = os.path.basename(path).encode("ascii")
        if len(name) > NAME_LIMIT:
            sys.stderr.write("make_sjdf.py: name longer than %d characters: %s\n" % (NAME_LIMIT, path))
            return 1
        with open(path, "rb") as source:
            data = source.read()
        stored_name = bytes((b + NAME_SHIFT) & 0xFF for b in name.ljust(56, b"\0"))
        entries.append(stored_name + struct.pack("<II", offset, len(data)))
        blobs.append(chained(data))
        offset += len(data)
    with open(output, "wb") as target:
        target.write(b"SJDF" + struct.pack("<I", len(inputs)) + bytes(8))
        target.write(b"".join(entries))
        target.write(b"".join(blobs))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
