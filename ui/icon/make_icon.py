#!/usr/bin/env python3
"""Writes the setup program's icon as 16-colour images (32x32 and 16x16),
which every Windows version shows and which keep the program small.
Usage: make_icon.py OUT.ico; the pictures are drawn with ImageMagick."""
import subprocess, struct, sys

def draw(size):
    scale = size / 32.0
    s = lambda v: int(round(v * scale))
    cmd = ["convert", "-size", f"{size}x{size}", "xc:none", "+antialias",
           "-fill", "#0a6ebd", "-draw", f"roundrectangle {s(1)},{s(1)} {s(30)},{s(30)} {s(6)},{s(6)}",
           "-fill", "white", "-draw", f"polygon {s(9)},{s(24)} {s(22)},{s(6)} {s(25)},{s(9)} {s(12)},{s(26)}",
           "-fill", "#ffd23f", "-draw", f"rectangle {s(7)},{s(26)} {s(24)},{s(28)}",
           "-depth", "8", "rgba:-"]
    return subprocess.run(cmd, check=True, capture_output=True).stdout

def image(size):
    rgba = draw(size)
    pixels = [rgba[i:i + 4] for i in range(0, len(rgba), 4)]
    palette = []
    index = []
    for p in pixels:
        colour = (p[0], p[1], p[2]) if p[3] >= 128 else (0, 0, 0)
        if colour not in palette:
            palette.append(colour)
        index.append(palette.index(colour))
    assert len(palette) <= 16, "the icon must stay within 16 colours"
    palette += [(0, 0, 0)] * (16 - len(palette))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    xor = b""
    for y in range(size - 1, -1, -1):  # bottom-up rows, two pixels a byte
        row = index[y * size:(y + 1) * size]
        line = bytes((row[x] << 4) | row[x + 1] for x in range(0, size, 2))
        xor += line + b"\0" * (-len(line) % 4)
    mask = b""
    for y in range(size - 1, -1, -1):
        bits = 0
        line = b""
        for x in range(size):
            bits = (bits << 1) | (1 if pixels[y * size + x][3] < 128 else 0)
            if x % 8 == 7:
                line += bytes((bits,))
                bits = 0
        mask += line + b"\0" * (-len(line) % 4)
    return header + colours + xor + mask

def main(out):
    images = [(32, image(32)), (16, image(16))]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bits in images:
        data += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(bits), offset)
        offset += len(bits)
    data += b"".join(bits for _, bits in images)
    open(out, "wb").write(data)

main(sys.argv[1])
