#!/usr/bin/env python3
"""Readies the start-up unpacker's object for the program's link.

The unpacker runs before the program's imports are bound and while the rest
of the program is still compressed, so its object must not refer to any
symbol it does not define itself: a compiler-made call to memset or to the
stack probe would jump into nothing. Its sections get the prefix ".unpack",
which program_layout.ld gathers into a section of their own that the packer
leaves uncompressed.

usage: isolate_unpacker.py NM OBJCOPY input.obj output.obj
"""
import subprocess
import sys


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: isolate_unpacker.py NM OBJCOPY input.obj output.obj")
    nm, objcopy, source, target = sys.argv[1:]
    undefined = subprocess.run([nm, "-u", source], check=True, capture_output=True, text=True).stdout.split()
    if undefined:
        sys.exit("isolate_unpacker: the unpacker refers to symbols outside itself: " + " ".join(undefined))
    subprocess.run([objcopy, "--prefix-alloc-sections=.unpack", source, target], check=True)


if __name__ == "__main__":
    main()
