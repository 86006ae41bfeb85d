#!/usr/bin/env python3
"""Cuts zlib's inflate object down to the functions the setup program calls.

The packaged libz.a is built without function sections, so linking inflate()
brings every inflate* entry point along. The unused ones (dictionaries,
headers, resynchronising, copying, ...) sit together at the end of the
object's code, so the code is cut where the first of them starts; nothing else
in the object changes. Every reference into the cut part is checked first and
the script fails instead of writing an object that would jump into nothing.

usage: trim_inflate.py libz.a objcopy objdump output.obj
"""
import os
import re
import struct
import subprocess
import sys
import tempfile

# Entry points the program never calls. They must form the tail of .text.
UNUSED = {
    "_inflateGetDictionary", "_inflateSetDictionary", "_inflateGetHeader",
    "_inflateSync", "_inflateSyncPoint", "_inflateCopy", "_inflateUndermine",
    "_inflateValidate", "_inflateMark", "_inflateCodesUsed",
}
REL32, DIR32 = 0x14, 0x06
C_EXT, C_STAT = 2, 3


def fail(message):
    sys.exit("trim_inflate: " + message)


def read_symbols(data, symtab, count, strings_at):
    symbols = []
    index = 0
    while index < count:
        at = symtab + index * 18
        if at + 18 > len(data):
            fail("symbol table runs past the end")
        raw = data[at:at + 8]
        if raw[:4] == b"\0\0\0\0":
            offset = struct.unpack_from("<I", raw, 4)[0]
            end = data.index(b"\0", strings_at + offset)
            name = data[strings_at + offset:end].decode()
        else:
            name = raw.rstrip(b"\0").decode()
        value, section, _type, klass, aux = struct.unpack_from("<IhHBB", data, at + 8)
        symbols.append((index, at, name, value, section, klass, aux))
        index += 1 + aux
    return symbols


def branch_targets(listing):
    for line in listing.splitlines():
        match = re.match(r"\s*([0-9a-f]+):.*\t(?:call|j[a-z]+)\s+([0-9a-f]+) <", line)
        if match:
            yield int(match.group(1), 16), int(match.group(2), 16)


def main():
    if len(sys.argv) != 5:
        fail("usage: trim_inflate.py libz.a objcopy objdump output.obj")
    archive, objcopy, objdump, output = sys.argv[1:]
    with tempfile.TemporaryDirectory() as work:
        ar = os.path.join(os.path.dirname(objcopy), os.path.basename(objcopy).replace("objcopy", "ar"))
        subprocess.run([ar, "x", os.path.abspath(archive), "inflate.o"], cwd=work, check=True)
        plain = os.path.join(work, "plain.o")
        subprocess.run([objcopy, "--remove-section=.eh_frame", "--remove-section=.rdata$zzz",
                        os.path.join(work, "inflate.o"), plain], check=True)
        data = bytearray(open(plain, "rb").read())
        listing = subprocess.run([objdump, "-d", "-j", ".text", plain],
                                 check=True, capture_output=True, text=True).stdout

    sections_count, symtab, symbols_count, optional = struct.unpack_from("<HxxxxIIH", data, 2)
    headers = 20 + optional
    sections = []
    for i in range(sections_count):
        at = headers + 40 * i
        name = data[at:at + 8].rstrip(b"\0").decode()
        size, raw_at, relocs_at = struct.unpack_from("<III", data, at + 16)
        relocs = struct.unpack_from("<H", data, at + 32)[0]
        sections.append((name, at, size, raw_at, relocs_at, relocs))
    text = [i for i, s in enumerate(sections) if s[0] == ".text"]
    if len(text) != 1:
        fail("expected one .text section")
    text_number = text[0] + 1
    _, text_header, text_size, text_raw, text_relocs_at, text_relocs = sections[text[0]]
    symbols = read_symbols(data, symtab, symbols_count, symtab + 18 * symbols_count)

    unused = [s for s in symbols if s[2] in UNUSED and s[4] == text_number]
    if len(unused) != len(UNUSED):
        fail("not every unused entry point was found in .text")
    cut = min(s[3] for s in unused)
    for _, _, name, value, section, klass, _ in symbols:
        if section == text_number and value >= cut and name not in UNUSED:
            fail("%s lies in the part that would be cut" % name)

    by_index = {s[0]: s for s in symbols}
    for name, _, _, raw_at, relocs_at, relocs in sections:
        for r in range(relocs):
            at = relocs_at + 10 * r
            where, symbol, kind = struct.unpack_from("<IIH", data, at)
            if name == ".text" and where >= cut:
                continue
            target = by_index.get(symbol)
            if target is None:
                fail("relocation against an unknown symbol")
            if target[4] != text_number:
                continue
            addend = struct.unpack_from("<i", data, raw_at + where)[0]
            reach = target[3] + addend + (4 if kind == REL32 else 0)
            if target[2] in UNUSED or reach >= cut:
                fail("%s+%#x refers into the cut part" % (name, where))
    for where, target in branch_targets(listing):
        if where < cut <= target:
            fail("a branch reaches into the cut part (%#x)" % target)

    kept = [bytes(data[text_relocs_at + 10 * r:text_relocs_at + 10 * r + 10])
            for r in range(text_relocs)
            if struct.unpack_from("<I", data, text_relocs_at + 10 * r)[0] < cut]
    data[text_relocs_at:text_relocs_at + 10 * len(kept)] = b"".join(kept)
    struct.pack_into("<I", data, text_header + 16, cut)
    struct.pack_into("<H", data, text_header + 32, len(kept))
    for index, at, name, value, section, klass, aux in symbols:
        if name == ".text" and section == text_number and klass == C_STAT and aux:
            struct.pack_into("<IH", data, at + 18, cut, len(kept))
        elif name in UNUSED:
            # Kept as named absolute locals so no index in the table moves.
            struct.pack_into("<IhHB", data, at + 8, 0, -1, 0, C_STAT)
    open(output, "wb").write(bytes(data))


if __name__ == "__main__":
    main()
