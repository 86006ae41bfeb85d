#!/usr/bin/env python3
"""Gives the one file of a setup program's package a generated content of
any size, writing the package directly as the builder would.

    big_package.py IN.exe OUT.exe SIZE stored|compressed

IN.exe must hold one file group with one file. The content is zeros with a
4 KiB marker (the block's number) at the start of every 64 MiB, so a piece
written in the wrong place shows; a stored content is written sparse, a
compressed one as a zlib stream. The checksum in the program header is
made anew. Prints the content's MD5."""
import hashlib
import struct
import sys
import zlib

BLOCK = 64 << 20
MARK = 4096


def blocks(size):
    zeros = bytes(BLOCK - MARK)
    for i, at in enumerate(range(0, size, BLOCK)):
        n = min(BLOCK, size - at)
        piece = struct.pack('<I', i + 1) * (MARK // 4)
        yield at, piece[:n], zeros[:max(0, n - MARK)]


def main():
    src, out, size, mode = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    data = bytearray(open(src, 'rb').read())
    start = struct.unpack_from('<H', data, 0x12)[0] | struct.unpack_from('<H', data, 0x20)[0] << 16
    table, script_at, total = struct.unpack_from('<III', data, start)
    group = start + table
    cursor = group + 20
    for _ in range(2):  # component and destination
        cursor = data.index(0, cursor) + 1
    name_end = data.index(0, cursor)
    flags_at = name_end + 5
    if not data[flags_at] & 1:
        sys.exit('the first entry is not a file')
    words = flags_at + 1
    old_size, old_stored = struct.unpack_from('<I', data, words + 32)[0], struct.unpack_from('<I', data, words + 44)[0]
    data_at = words + 48
    if data_at + old_stored != start + script_at:
        sys.exit('the package holds more than one file')
    md5 = hashlib.md5()
    packed = None
    adler = 1

    def content(piece):
        nonlocal adler
        md5.update(piece)
        adler = zlib.adler32(piece, adler)

    if mode == 'compressed':
        z = zlib.compressobj(6)
        parts = []
        for _, mark, zeros in blocks(size):
            parts.append(z.compress(mark))
            parts.append(z.compress(zeros))
        parts.append(z.flush(zlib.Z_SYNC_FLUSH))
        packed = b''.join(parts)
        for _, mark, zeros in blocks(size):
            md5.update(mark)
            md5.update(zeros)
        stored = len(packed)
        data[flags_at] |= 2
    else:
        stored = size
        data[flags_at] &= ~2
    delta = stored - old_stored
    struct.pack_into('<I', data, words + 32, size)
    struct.pack_into('<I', data, words + 44, stored)
    struct.pack_into('<I', data, group, script_at + delta)
    struct.pack_into('<III', data, start, table, script_at + delta, total - old_size + size)
    with open(out, 'wb') as f:
        f.write(data[:data_at])
        adler = zlib.adler32(bytes(data[40:data_at]), 1)
        if packed is not None:
            f.write(packed)
            adler = zlib.adler32(packed, adler)
        else:
            for at, mark, zeros in blocks(size):
                content(mark)
                content(zeros)
                f.seek(data_at + at)
                f.write(mark)
            f.truncate(data_at + size)
            f.seek(data_at + size)
        tail = bytes(data[data_at + old_stored:])
        f.write(tail)
        f.seek(0x24)
        f.write(struct.pack('<I', zlib.adler32(tail, adler)))
    print(md5.hexdigest())


main()
