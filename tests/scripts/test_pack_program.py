#!/usr/bin/env python3
"""pack_program.py on the program as linked: the packed file inflates back to
the linked code and data, keeps the resources byte for byte, and imports
only what the unpacker needs; and every image the unpacker could not restore
faithfully is refused, with the file left as it was.

usage: test_pack_program.py pack_program.py linked-program.exe
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def sections(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    count, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + optional_size
    found = {}
    for at in range(table, table + 40 * count, 40):
        vsize, va, raw_size, raw_at = struct.unpack_from("<IIII", data, at + 8)
        found[data[at:at + 8].rstrip(b"\0")] = (vsize, va, raw_size, raw_at)
    return pe + 24, found


def memory(data, section):
    vsize, va, raw_size, raw_at = section
    raw = data[raw_at:raw_at + min(raw_size, vsize)]
    return raw + bytes(vsize - len(raw))


def run_packer(packer, data):
    """Packs a copy of data; yields the exit code and the file afterwards."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "program.exe")
        with open(path, "wb") as f:
            f.write(data)
        done = subprocess.run([sys.executable, packer, path], capture_output=True)
        with open(path, "rb") as f:
            return done.returncode, f.read()


def check_packed(linked, packed):
    optional, before = sections(linked)
    packed_optional, after = sections(packed)
    check(list(after) == [b".text", b".rsrc", b".unpack"], "sections %r" % list(after))
    check(after[b".text"][1:4] == (before[b".text"][1], 0, 0), "the code and data range keeps no file data")
    check(memory(packed, after[b".rsrc"]) == memory(linked, before[b".rsrc"]), "resources changed")
    check(packed[optional + 112:optional + 120] == linked[optional + 112:optional + 120],
          "resource directory entry changed")
    unpack = memory(packed, after[b".unpack"])
    tag, _, base, stream, size, image, image_size, adler, imports, entry, *_ = struct.unpack_from("<8sI8I3I", unpack)
    stream_at = stream - base - after[b".unpack"][1]
    inflated = zlib.decompress(unpack[stream_at:stream_at + size], -15)
    text, data = memory(linked, before[b".text"]), memory(linked, before[b".data"])
    gap = before[b".data"][1] - before[b".text"][1] - len(text)
    whole = text + bytes(gap) + data
    check(tag == b"QMUNPACK", "header tag")
    check(image == base + before[b".text"][1] and image_size == len(inflated), "image place and size")
    check(inflated == whole[:len(inflated)] and not any(whole[len(inflated):]), "the stream is not the program")
    check(adler == zlib.adler32(inflated), "Adler-32")
    check(imports == struct.unpack_from("<I", linked, optional + 104)[0], "original import directory")
    check(entry == base + struct.unpack_from("<I", linked, optional + 16)[0], "original entry")
    # The image's only imports: kernel32's two functions, bound into the header.
    import_rva = struct.unpack_from("<I", packed, packed_optional + 104)[0]
    at = import_rva - after[b".unpack"][1]
    lookup, _, _, name, slots = struct.unpack_from("<5I", unpack, at)
    check(not any(unpack[at + 20:at + 40]), "one import descriptor")
    text_of = lambda rva: unpack[rva - after[b".unpack"][1]:].split(b"\0", 1)[0]
    check(text_of(name) == b"KERNEL32.DLL", "imported library")
    functions = struct.unpack_from("<3I", unpack, lookup - after[b".unpack"][1])
    check([text_of(f + 2) for f in functions[:2]] == [b"LoadLibraryA", b"GetProcAddress"] and not functions[2],
          "imported functions")
    check(slots == after[b".unpack"][1] + 44, "import slots are the header's")


def damaged(linked):
    """Images the packer must refuse: name and bytes."""
    optional, found = sections(linked)
    pe = optional - 24

    def patched(at, fmt, *values):
        data = bytearray(linked)
        struct.pack_into(fmt, data, at, *values)
        return bytes(data)

    directory = lambda index: optional + 96 + 8 * index
    flags = struct.unpack_from("<H", linked, pe + 22)[0]
    rsrc_va = found[b".rsrc"][1]
    table = optional + struct.unpack_from("<H", linked, pe + 20)[0]
    return [
        ("thread-local storage", patched(directory(9), "<II", 0x1000, 0x18)),
        ("relocations", patched(directory(5), "<I", 0x1000)),
        ("relocatable", patched(pe + 22, "<H", flags & ~1)),
        ("imports outside the packed range", patched(directory(1), "<I", rsrc_va)),
        ("section renamed", patched(table + 40, "<8s", b".bss")),
        ("data appended", linked + b"package"),
        ("cut short", linked[:-512]),
        ("header beyond the file", patched(0x3C, "<I", len(linked))),
    ]


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: test_pack_program.py pack_program.py linked-program.exe")
    packer = sys.argv[1]
    with open(sys.argv[2], "rb") as f:
        linked = f.read()
    code, packed = run_packer(packer, linked)
    check(code == 0 and len(packed) < len(linked), "packing the linked program")
    if code == 0:
        check_packed(linked, packed)
        code, again = run_packer(packer, packed)
        check(code != 0 and again == packed, "packing the packed program again")
    for name, data in damaged(linked):
        code, after = run_packer(packer, data)
        check(code != 0 and after == data, "refused: " + name)
    for failure in failures:
        print("FAIL:", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
