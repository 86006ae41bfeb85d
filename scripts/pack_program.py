#!/usr/bin/env python3
"""Packs the linked setup program: its code and data travel deflated.

program_layout.ld links four sections in this order: .text (code, constants,
imports), .data (with the uninitialised data), .rsrc, and .unpack, the
start-up unpacker (startup/unpack_win.cpp). The packer deflates the memory
image of .text and .data into one raw deflate stream and writes a program of
three sections:

  .text    the range .text and .data span, with no file data: the loader
           gives it zeros, the unpacker inflates the program into it
  .rsrc    unchanged, so the icon and version stay readable in the file
  .unpack  the unpacker, the stream, and an import table of kernel32's
           LoadLibraryA and GetProcAddress only

The entry point becomes the unpacker's, which binds the program's own import
table once it is inflated, then enters the program at its own entry. The
addresses are the linked ones: the image has a fixed base, no relocations.
Anything else in the file (another section, thread-local storage, a
directory the unpacker would not restore) is refused rather than packed.

usage: pack_program.py program.exe
"""
import struct
import sys
import zlib

SECTIONS = (b".text", b".data", b".rsrc", b".unpack")
TAG = b"QMUNPACK"
# The unpacker's header (UnpackHeader): tag, its entry, eight fields the
# packer fills in, the two import slots, and the zero that ends them.
HEADER = struct.Struct("<8sI8I3I")
IMPORT_SLOTS_AT = 8 + 4 + 8 * 4
RELOCS_STRIPPED = 0x0001
DYNAMIC_BASE = 0x0040
# Directories the unpacked program may have: imports, resources, the import
# address table.
DIR_IMPORT, DIR_RESOURCE, DIR_IAT = 1, 2, 12
CODE, INITIALISED, UNINITIALISED = 0x20, 0x40, 0x80
EXECUTE, READ, WRITE = 0x20000000, 0x40000000, 0x80000000


def fail(message):
    sys.exit("pack_program: " + message)


def align(value, to):
    return -(-value // to) * to


class Image:
    """The headers and sections of the linked program, every field checked."""

    def __init__(self, data):
        self.data = data
        if len(data) < 0x40 or data[:2] != b"MZ":
            fail("not a Windows program")
        self.pe = self.u32(0x3C)
        if self.pe + 24 > len(data) or data[self.pe:self.pe + 4] != b"PE\0\0":
            fail("no PE header")
        machine, count, _, _, _, optional_size, flags = struct.unpack_from("<HHIIIHH", data, self.pe + 4)
        self.optional = self.pe + 24
        if machine != 0x14C or optional_size < 224 or self.u16(self.optional) != 0x10B:
            fail("not a 32-bit x86 program")
        if not flags & RELOCS_STRIPPED or self.u16(self.optional + 70) & DYNAMIC_BASE:
            fail("the program is relocatable; the unpacker relies on its fixed base")
        if self.u32(self.optional + 92) != 16:
            fail("unexpected number of data directories")
        self.base = self.u32(self.optional + 28)
        self.section_alignment = self.u32(self.optional + 32)
        self.file_alignment = self.u32(self.optional + 36)
        self.headers_size = self.u32(self.optional + 60)
        if not self.section_alignment or not self.file_alignment or self.headers_size % self.file_alignment:
            fail("bad alignment")
        self.table = self.optional + optional_size
        if count != len(SECTIONS) or self.table + 40 * count > self.headers_size:
            fail("expected exactly the sections %s" % b" ".join(SECTIONS).decode())
        self.sections = [self.section(i) for i in range(count)]

    def u16(self, at):
        if at + 2 > len(self.data):
            fail("header past the end of the file")
        return struct.unpack_from("<H", self.data, at)[0]

    def u32(self, at):
        if at + 4 > len(self.data):
            fail("header past the end of the file")
        return struct.unpack_from("<I", self.data, at)[0]

    def section(self, i):
        at = self.table + 40 * i
        name = self.data[at:at + 8].rstrip(b"\0")
        vsize, va, raw_size, raw_at = struct.unpack_from("<IIII", self.data, at + 8)
        if name != SECTIONS[i]:
            fail("section %d is %r, expected %r" % (i, name, SECTIONS[i]))
        if raw_size and (raw_at < self.headers_size or raw_at + raw_size > len(self.data)):
            fail("section %s lies outside the file" % name.decode())
        return {"name": name, "vsize": vsize, "va": va, "raw_size": raw_size, "raw_at": raw_at,
                "flags": self.u32(at + 36)}

    def directory(self, index):
        return struct.unpack_from("<II", self.data, self.optional + 96 + 8 * index)

    def memory(self, s):
        """The section as the loader maps it: its file data, then zeros."""
        raw = self.data[s["raw_at"]:s["raw_at"] + min(s["raw_size"], s["vsize"])]
        return raw + bytes(s["vsize"] - len(raw))


def check_layout(image):
    text, data, rsrc, unpack = image.sections
    at = text["va"]
    for s in image.sections:
        if s["va"] != at or not s["vsize"]:
            fail("section %s does not follow its predecessor" % s["name"].decode())
        at = align(s["va"] + s["vsize"], image.section_alignment)
    end = max(s["raw_at"] + s["raw_size"] for s in image.sections)
    if end != len(image.data):
        fail("data past the last section (pack before appending anything)")
    if image.u32(image.optional + 56) != at:
        fail("SizeOfImage disagrees with the sections")
    for index in range(16):
        if index not in (DIR_IMPORT, DIR_RESOURCE, DIR_IAT) and image.directory(index) != (0, 0):
            fail("data directory %d is in use (thread-local storage, relocations, ...)" % index)
    packed_end = rsrc["va"]
    for index in (DIR_IMPORT, DIR_IAT):
        rva, size = image.directory(index)
        if not rva or rva < text["va"] or rva + size > packed_end:
            fail("the import tables are not inside the packed range")
    rva, size = image.directory(DIR_RESOURCE)
    if rva != rsrc["va"] or size > rsrc["vsize"]:
        fail("the resource directory is not the .rsrc section")
    entry = image.u32(image.optional + 16)
    if not text["va"] <= entry < text["va"] + text["vsize"]:
        fail("the entry point is not in .text")
    return entry


def deflate(memory):
    """The smallest of a few raw deflate settings; checked by inflating."""
    best = None
    for mem_level in (8, 9):
        for strategy in (zlib.Z_DEFAULT_STRATEGY, zlib.Z_FILTERED):
            packer = zlib.compressobj(9, zlib.DEFLATED, -15, mem_level, strategy)
            stream = packer.compress(memory) + packer.flush()
            if best is None or len(stream) < len(best):
                best = stream
    if zlib.decompress(best, -15) != memory:
        fail("the stream does not inflate to the program")
    return best


def kernel32_imports(at, slots_at):
    """The unpacker's import table, placed at the relative address at: its
    descriptor (and the zero one that ends the list), lookup table, names.
    Yields the bytes and the two name entries, which the slots at slots_at
    hold too until the loader binds them."""
    names_at = at + 40 + 12
    names = b""
    entries = []
    for function in (b"LoadLibraryA", b"GetProcAddress"):
        entries.append(names_at + len(names))
        entry = b"\0\0" + function + b"\0"
        names += entry + b"\0" * (len(entry) & 1)
    descriptor = struct.pack("<5I", at + 40, 0, 0, names_at + len(names), slots_at) + bytes(20)
    lookup = struct.pack("<3I", entries[0], entries[1], 0)
    return descriptor + lookup + names + b"KERNEL32.DLL\0", entries


def pack(image):
    text, data, rsrc, unpack = image.sections
    entry = check_layout(image)
    stub = image.memory(unpack)
    if len(stub) < HEADER.size:
        fail("the .unpack section is too small for the unpacker's header")
    tag, unpack_va, *fields = HEADER.unpack_from(stub)
    if tag != TAG or any(fields):
        fail("no fresh unpacker header at the start of .unpack (packed twice?)")
    if not unpack["va"] <= unpack_va - image.base < unpack["va"] + unpack["vsize"]:
        fail("the unpacker's entry is not in .unpack")

    # Code and data, up to the last byte that is not zero: the rest of the
    # range the loader fills with zeros anyway.
    memory = image.memory(text) + bytes(data["va"] - text["va"] - text["vsize"]) + image.memory(data)
    memory = memory.rstrip(b"\0")
    stream = deflate(memory)

    stream_at = align(len(stub), 4)
    imports_at = unpack["va"] + align(stream_at + len(stream), 4)
    slots_at = unpack["va"] + IMPORT_SLOTS_AT
    imports, entries = kernel32_imports(imports_at, slots_at)
    header = HEADER.pack(TAG, unpack_va, image.base, image.base + unpack["va"] + stream_at, len(stream),
                         image.base + text["va"], len(memory), zlib.adler32(memory),
                         image.directory(DIR_IMPORT)[0], image.base + entry, entries[0], entries[1], 0)
    body = header + stub[HEADER.size:]
    body += bytes(stream_at - len(body)) + stream
    body += bytes(imports_at - unpack["va"] - len(body)) + imports
    return write(image, body, unpack_va - image.base, imports_at, slots_at)


def section_header(name, vsize, va, raw_size, raw_at, flags):
    return struct.pack("<8sIIIIIIHHI", name, vsize, va, raw_size, raw_at, 0, 0, 0, 0, flags)


def write(image, body, entry, imports_at, slots_at):
    text, data, rsrc, unpack = image.sections
    # One section less may bring the headers back within fewer file blocks.
    headers_size = align(image.table + 3 * 40, image.file_alignment)
    out = bytearray(image.data[:headers_size])
    out[image.table + 3 * 40:] = bytes(headers_size - image.table - 3 * 40)
    rsrc_raw = image.data[rsrc["raw_at"]:rsrc["raw_at"] + rsrc["raw_size"]]
    body_raw = body + bytes(align(len(body), image.file_alignment) - len(body))
    packed_size = rsrc["va"] - text["va"]
    rwx = EXECUTE | READ | WRITE
    table = section_header(b".text", packed_size, text["va"], 0, 0, CODE | UNINITIALISED | rwx)
    table += section_header(b".rsrc", rsrc["vsize"], rsrc["va"], len(rsrc_raw), headers_size, rsrc["flags"])
    table += section_header(b".unpack", len(body), unpack["va"], len(body_raw),
                            headers_size + len(rsrc_raw), CODE | INITIALISED | rwx)
    out[image.table:image.table + 3 * 40] = table
    struct.pack_into("<H", out, image.pe + 6, 3)
    o = image.optional
    struct.pack_into("<IIII", out, o + 4, len(body_raw), len(rsrc_raw), packed_size, entry)
    struct.pack_into("<I", out, o + 56, align(unpack["va"] + len(body), image.section_alignment))
    struct.pack_into("<I", out, o + 60, headers_size)
    struct.pack_into("<II", out, o + 96 + 8 * DIR_IMPORT, imports_at, 40)
    struct.pack_into("<II", out, o + 96 + 8 * DIR_IAT, slots_at, 12)
    out += rsrc_raw + body_raw
    struct.pack_into("<I", out, o + 64, checksum(out, o + 64))
    return bytes(out)


def checksum(data, field):
    """The PE checksum: 16-bit one's-complement sum, its own field as zero."""
    words = bytearray(data)
    words[field:field + 4] = bytes(4)
    if len(words) & 1:
        words += b"\0"
    total = 0
    for (word,) in struct.iter_unpack("<H", words):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    return ((total & 0xFFFF) + len(data)) & 0xFFFFFFFF


def main():
    if len(sys.argv) != 2:
        fail("usage: pack_program.py program.exe")
    path = sys.argv[1]
    data = open(path, "rb").read()
    packed = pack(Image(data))
    if len(packed) >= len(data):
        fail("the packed program (%d bytes) is not smaller than the program (%d bytes)"
             % (len(packed), len(data)))
    open(path, "wb").write(packed)


if __name__ == "__main__":
    main()
