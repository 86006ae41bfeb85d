#!/usr/bin/env python3
"""Leaves the zero tail of the program's last section out of the file.

The linker writes the uninitialised data (.bss) into the file as zeros when it
shares a section with .data, which saves the section of its own (and keeps the
headers within 512 bytes). The loader fills a section's memory with zeros past
its file data, so the file only needs the data up to the last non-zero byte,
rounded up to the file alignment; the image in memory is the same.

usage: drop_zero_tail.py program.exe
"""
import struct
import sys


def fail(message):
    sys.exit("drop_zero_tail: " + message)


def main():
    if len(sys.argv) != 2:
        fail("usage: drop_zero_tail.py program.exe")
    path = sys.argv[1]
    data = bytearray(open(path, "rb").read())
    if len(data) < 0x40 or data[:2] != b"MZ":
        fail("not a Windows program")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if pe + 24 > len(data) or data[pe:pe + 4] != b"PE\0\0":
        fail("no PE header")
    count, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    file_alignment = struct.unpack_from("<I", data, optional + 36)[0]
    table = optional + optional_size
    if not count or table + 40 * count > len(data) or not file_alignment:
        fail("bad section table")
    last = max(range(count), key=lambda i: struct.unpack_from("<I", data, table + 40 * i + 20)[0])
    header = table + 40 * last
    _, _, raw_size, raw_at = struct.unpack_from("<IIII", data, header + 8)
    if raw_at + raw_size != len(data):
        fail("the last section does not end the file")
    used = raw_size
    while used and data[raw_at + used - 1] == 0:
        used -= 1
    kept = -(-used // file_alignment) * file_alignment
    if kept >= raw_size:
        return
    struct.pack_into("<I", data, header + 16, kept)
    open(path, "wb").write(bytes(data[:raw_at + kept]))


if __name__ == "__main__":
    main()
