#!/bin/bash
# Benchmark of the package checksum under Wine: a 200 MiB setup program
# (the real setup program followed by deterministic bytes from a fixed seed,
# half text-like, half random) is summed by the setup program's own
# ChecksumFile in 512-byte pieces (the historic way, 400,000 reads), in
# 4 KiB, 64 KiB and 1 MiB pieces (what the program uses; a large file is
# summed in two halves on two threads), and through a mapped view on one
# thread. The methods take turns; each figure is the median of the rounds.
#   bench/checksum.sh [ROUNDS]      (default 5; needs `make` first)
set -eu
. "$(dirname "$0")/../tests/rig/lib.sh"
rounds=${1:-5}
[ -f "$QM_EXE" ] || { echo "missing $QM_EXE (run make)" >&2; exit 1; }
[ -f "$QM_BUILD/win/libqm_core.a" ] || { echo "missing the Windows build (run make)" >&2; exit 1; }

QM_TIMEOUT=900
qm_begin bench_checksum
bench=$QM_TMP/checksum_bench.exe
i686-w64-mingw32-g++ -O2 -I"$QM_ROOT" "$QM_ROOT/bench/checksum_bench.cpp" -o "$bench" \
    -L"$QM_BUILD/win" -lqm_core -lz -lcomctl32 -lshell32 -lole32 -luuid -ladvapi32 -lgdi32 \
    -luser32 -lkernel32 -lversion -static

setup=$(qm_cdrive bench-setup.exe)
python3 - "$QM_EXE" "$setup" <<'PY'
import random, struct, sys, zlib
stub = open(sys.argv[1], 'rb').read()
rng = random.Random(20240613)
words = [b'quill', b'mount', b'setup', b'package', b'file', b'table', b'record', b'ledger']
half = 100 << 20
text = bytearray()
while len(text) < half:
    text += b' '.join(rng.choice(words) for _ in range(4096)) + b'\r\n'
body = bytes(text[:half]) + rng.randbytes(half)
start = len(stub)
# A package header whose table spans the body and a script size field at its end.
package = struct.pack('<III', 12, 12 + len(body), len(body)) + body + struct.pack('<I', 8)
image = bytearray(stub + package)
struct.pack_into('<H', image, 0x12, start & 0xFFFF)
struct.pack_into('<H', image, 0x20, start >> 16)
struct.pack_into('<I', image, 0x1C, 0)
struct.pack_into('<I', image, 0x24, zlib.adler32(bytes(image[40:])) & 0xFFFFFFFF)
open(sys.argv[2], 'wb').write(image)
PY

echo "package checksum under Wine, $rounds rounds, medians:"
qm_wine "$bench" 'C:\bench-setup.exe' "$rounds" 512 4096 65536 1048576 | tr -d '\r'
