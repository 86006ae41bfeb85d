#!/bin/bash
# What a user sees when the package of a setup program is damaged: a box
# captioned "Quillmount" saying "The setup file is damaged!" with the error
# icon, no other window, and the program ends with exit code 4 after OK.
# Damage to the package's layout (sizes and offsets pointing outside the
# file, a cut-off script) is caught even when the script turned the checksum
# off; a wrong stored checksum only when it is on; with the check off the
# same program goes on to its own "... Setup" window. The program itself
# travels deflated in the file; a damaged stream is refused the same way
# before any of the program runs. A file table that names a file no Windows
# file can be (a device name, a trailing dot or blank, a path leading out of
# its folder) is damage too, found before anything is installed.
set -eu
. "$(dirname "$0")/../rig/lib.sh"

qm_begin

src=$QM_TMP/product
mkdir -p "$src/app"
printf 'Lantern readme.\n' >"$src/app/readme.txt"

# build CHECKSUM OUT
build() {
    cat >"$src/project.toml" <<TOML
[product]
name = "Lantern"
checksum = $1
[[files]]
source = "app"
TOML
    qm_pack "$src/project.toml" "$2"
}
build true "$QM_TMP/checked.exe"
build false "$QM_TMP/unchecked.exe"

# damage IN OUT KIND: a copy of IN with one kind of damage.
damage() {
    python3 - "$1" "$2" "$3" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
kind = sys.argv[3]
start = struct.unpack_from('<H', data, 0x12)[0] | struct.unpack_from('<H', data, 0x20)[0] << 16
if kind == 'checksum':          # the stored sum no longer matches
    struct.pack_into('<I', data, 0x24, struct.unpack_from('<I', data, 0x24)[0] ^ 0x10001)
elif kind == 'cut':             # the end of the compressed script is missing
    del data[-200:]
elif kind == 'script-size':     # the script size field lies beyond the file
    struct.pack_into('<I', data, start + 4, len(data))
elif kind == 'table':           # the file table starts inside the package header
    struct.pack_into('<I', data, start, 4)
elif kind == 'start':           # the package start lies beyond the file
    struct.pack_into('<H', data, 0x20, 0x7FFF)
elif kind.startswith('name='):  # the packaged readme.txt renamed, same length
    at = data.index(b'readme.txt\0', start)
    data[at:at + 10] = kind[5:].encode()
elif kind == 'script':          # the script claims more than inflation can give
    size_at = start + struct.unpack_from('<I', data, start + 4)[0]
    struct.pack_into('<I', data, size_at, 0xFFFFFFF0)
else:                           # the packed program: its unpacker's header
    at = data.find(b'QMUNPACK')  # opens the section .unpack
    base, stream, size = struct.unpack_from('<3I', data, at + 12)
    pe = struct.unpack_from('<I', data, 0x3C)[0]
    table = pe + 24 + struct.unpack_from('<H', data, pe + 20)[0]
    va = next(struct.unpack_from('<I', data, s + 12)[0] for s in range(table, at, 40) if data[s:s + 8] == b'.unpack\0')
    if kind == 'program-bytes':  # three bytes of the stream changed
        for i in (3, 2, 1):
            data[at + stream - base - va + size // i - 1] ^= 0x5A
    elif kind == 'program-size':  # the stream said to be shorter than it is
        struct.pack_into('<I', data, at + 20, size // 2)
    else:                       # the program's stored check no longer matches
        struct.pack_into('<I', data, at + 32, struct.unpack_from('<I', data, at + 32)[0] ^ 0x10001)
open(sys.argv[2], 'wb').write(data)
PY
}

# damaged NAME SETUP: the box and nothing else, then exit code 4.
damaged() {
    local name=$1 windows rc
    qm_log "case: $name"
    cp "$2" "$(qm_cdrive "$name.exe")"
    qm_start "$name" "C:\\$name.exe"
    qm_robot wait Quillmount 20000 >/dev/null
    qm_assert_eq "The setup file is damaged!" "$(qm_robot text Quillmount 65535)" "$name: box text"
    qm_assert_eq error "$(qm_robot icon Quillmount)" "$name: box icon"
    windows=$(qm_robot windows | cut -f1 | sort -u | tr '\n' ';')
    qm_assert_eq "Quillmount;" "$windows" "$name: visible windows"
    qm_robot click Quillmount OK
    rc=$(qm_finish "$name" 15)
    qm_assert_eq 4 "$rc" "$name: exit code"
}

# goes_on NAME SETUP: past the package checks to the product's own window.
goes_on() {
    local name=$1 windows
    qm_log "case: $name"
    cp "$2" "$(qm_cdrive "$name.exe")"
    qm_start "$name" "C:\\$name.exe"
    qm_robot wait "Lantern Setup" 20000 >/dev/null
    windows=$'\n'$(qm_robot windows)
    case $windows in
    *$'\n'Quillmount$'\t'*) qm_fail "$name: a box captioned Quillmount appeared" ;;
    esac
    qm_stop_wine
}

damage "$QM_TMP/checked.exe" "$QM_TMP/bad-sum.exe" checksum
damaged wrong-checksum "$QM_TMP/bad-sum.exe"
damage "$QM_TMP/unchecked.exe" "$QM_TMP/bad-sum-unchecked.exe" checksum
goes_on wrong-checksum-unchecked "$QM_TMP/bad-sum-unchecked.exe"

for kind in cut script-size table start script; do
    damage "$QM_TMP/unchecked.exe" "$QM_TMP/$kind.exe" "$kind"
    damaged "$kind-unchecked" "$QM_TMP/$kind.exe"
done

# An unpacked build (QM_PACK=OFF) has no stream to damage.
if grep -qa QMUNPACK "$QM_EXE"; then
    for kind in program-bytes program-size program-check; do
        damage "$QM_TMP/unchecked.exe" "$QM_TMP/$kind.exe" "$kind"
        damaged "$kind-unchecked" "$QM_TMP/$kind.exe"
    done
else
    qm_log "the program is not packed: no stream to damage"
fi

# Names of the readme's length (ten characters), so the table keeps its layout.
for name in 'AUX.readme' 'lpt9.readm' 'com1.txt.x' 'readme.co.' 'readme.tx ' '..\..\xy.t' 'read:me.tx'; do
    damage "$QM_TMP/unchecked.exe" "$QM_TMP/name.exe" "name=$name"
    damaged "reserved-name" "$QM_TMP/name.exe"
    qm_assert_no_file "$(qm_cdrive 'Program Files/Lantern')"
done
