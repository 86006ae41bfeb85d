#!/usr/bin/env python3
"""Leaves the zero tails of the program's sections out of the file.

The linker writes the uninitialised data (.bss) into the file as zeros when it
shares a section with .data, which saves the section of its own (and keeps the
headers small). The loader fills a section's memory with zeros past its file
data, so the file only needs each section's data up to its last non-zero
byte, rounded up to the file alignment; the sections after a shortened one
move up in the file, and the image in memory stays the same. (The packed
program needs none of this: pack_program.py deflates the zeros away.)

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
    headers_size = struct.unpack_from("<I", data, optional + 60)[0]
    table = optional + optional_size
    if not count or table + 40 * count > headers_size or not file_alignment or headers_size > len(data):
        fail("bad section table")
    headers = [table + 40 * i for i in range(count)]
    headers.sort(key=lambda h: struct.unpack_from("<I", data, h + 20)[0])
    out = bytearray(data[:headers_size])
    expected = headers_size
    for header in headers:
        raw_size, raw_at = struct.unpack_from("<II", data, header + 16)
        if not raw_size:
            continue
        if raw_at != expected or raw_at + raw_size > len(data) or raw_size % file_alignment:
            fail("the sections do not follow each other in the file")
        expected = raw_at + raw_size
        used = raw_size
        while used and data[raw_at + used - 1] == 0:
            used -= 1
        kept = -(-used // file_alignment) * file_alignment
        struct.pack_into("<II", out, header + 16, kept, len(out) if kept else 0)
        out += data[raw_at:raw_at + kept]
    if expected != len(data):
        fail("data past the last section")
    if len(out) < len(data):
        open(path, "wb").write(bytes(out))


if __name__ == "__main__":
    main()
