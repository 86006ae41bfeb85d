#!/bin/bash
# Large compressed files are inflated ahead of the installation by helper
# threads while the files before them are written; every decision stays with
# the installation, in table order. Whatever the helpers do, the disk and the
# log must show exactly what the package holds: many large compressed files
# between stored, small and just-too-small ones, over two groups, each
# installed whole with its time, and the log's lines in table order; the same
# on Windows 98, where no helper runs. A damaged stream gives what zlib's
# own checked inflation gives, then zeros to the file's size. A file that
# cannot be written among queued ones: Yes skips it and the rest is whole,
# No rolls everything back and nothing of the product remains.
set -eu
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/silent_lib.sh"

qm_begin
src=$QM_TMP/src
mkdir -p "$src/app" "$src/more"
# Compressible files of distinct content (each over the 256 KiB a helper
# takes, one just under it), incompressible ones that are stored, small ones.
python3 - "$src" <<'PY'
import os, random, sys
root = sys.argv[1]
words = [b'lantern', b'quill', b'mount', b'package', b'helper', b'stream', b'window', b'table']
def text(size, seed):
    r = random.Random(seed)
    out = bytearray()
    while len(out) < size:
        out += r.choice(words) + b' %d\n' % r.randrange(10 ** 6)
    return bytes(out[:size])
def noise(size, seed):
    return random.Random(seed).randbytes(size)
files = {}
for i in range(9):
    files['app/big%d.txt' % i] = text((300 + 170 * i) * 1024, i)
    files['app/stored%d.bin' % i] = noise((64 + 40 * i) * 1024, 100 + i)
    files['app/deep/small%d.txt' % i] = b'small %d\n' % i
files['app/deep/under.txt'] = text(255 * 1024, 50)
files['app/deep/er/big9.txt'] = text(2 << 20, 9)
files['app/zz-last.txt'] = text(700 * 1024, 60)
for i in range(4):
    files['more/m%d.txt' % i] = text((400 + 300 * i) * 1024, 70 + i)
    files['more/n%d.bin' % i] = noise(90 * 1024, 80 + i)
for name, data in files.items():
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, 'wb').write(data)
PY
cat >"$src/project.toml" <<'TOML'
[product]
name = "Ahead"
key = "AheadTest"
install_path = "<ProgramFiles>\\Ahead"
checksum = false

[[files]]
source = "app"

[[files]]
source = "more"
destination = "%InstallPath%\\more"
TOML
qm_pack "$src/project.toml" "$QM_TMP/setup.exe"
target=$(qm_cdrive 'Program Files/Ahead')
CAPTION='Ahead Setup'
ENTRY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\AheadTest'
# clean: the machine as before an installation.
clean() {
    rm -rf "$target"
    if qm_reg_exists "$ENTRY"; then qm_reg_delete "$ENTRY"; fi
}

# The files a package installs, in table order, from the builder's listing.
"$QM_PACK" inspect --json "$QM_TMP/setup.exe" >"$QM_TMP/inspect.json"
python3 - "$QM_TMP/inspect.json" >"$QM_TMP/order.txt" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
for g in d['groups']:
    base = 'more/' if g['destination'].endswith('more') else ''
    stack = []
    for e in g['entries']:
        stack[e['depth']:] = []
        if e['kind'] == 'folder':
            stack.append(e['name'])
        else:
            print(base + '/'.join(stack + [e['name']]))
PY
big_compressed=$(grep -c 'big\|zz-last\|more/m' "$QM_TMP/order.txt")
[ "$big_compressed" -eq 15 ] || qm_fail "the package lists $big_compressed large compressed files, not 15"

# check_installed SOURCE-ROOT WHAT: every file as in SOURCE-ROOT (app's
# files at the top, more's below more), with the packaged time, and the
# log's file lines in table order.
check_installed() {
    local from=$1 what=$2 f
    while read -r f; do
        local s=$from/app/$f
        case $f in more/*) s=$from/$f ;; esac
        cmp -s "$s" "$target/$f" || qm_fail "$what: $f differs from the package"
        qm_assert_eq "$QM_PACK_TIME" "$(stat -c %Y "$target/$f")" "$what: time of $f"
    done <"$QM_TMP/order.txt"
    tr -d '\r' <"$target/uninstall.log" | sed -n 's/^b,"C:\\Program Files\\Ahead\\\(.*\)"$/\1/p' |
        grep -v '^uninstall\.\(exe\|log\)$' | tr '\\' / >"$QM_TMP/logged.txt"
    cmp -s "$QM_TMP/order.txt" "$QM_TMP/logged.txt" || {
        diff "$QM_TMP/order.txt" "$QM_TMP/logged.txt" >&2 || true
        qm_fail "$what: the log's file lines are not the table's files in order"
    }
}

qm_log "case: many large files, two groups"
install_silently "$QM_TMP/setup.exe"
check_installed "$src" "two processors"
clean

qm_log "case: the same on Windows 98, without helpers"
cp "$QM_TMP/setup.exe" "$QM_TMP/setup98.exe"
qm_reg_add 'HKCU\Software\Wine\AppDefaults\setup98.exe' Version REG_SZ win98
install_silently "$QM_TMP/setup98.exe"
check_installed "$src" "Windows 98"
clean

# damage SETUP OUT EXPECTED-DIR: OUT is SETUP with streams of three large
# compressed files damaged (one in its header, two in the middle, one of
# them near its end); EXPECTED-DIR gets the files as zlib's checked
# inflation of the damaged streams gives them, zero-filled to their sizes.
qm_log "case: damaged streams"
python3 - "$QM_TMP/setup.exe" "$QM_TMP/damaged.exe" "$src" "$QM_TMP/expected" <<'PY'
import os, shutil, struct, sys, zlib
src, out, sources, expected = sys.argv[1:]
data = bytearray(open(src, 'rb').read())
start = struct.unpack_from('<H', data, 0x12)[0] | struct.unpack_from('<H', data, 0x20)[0] << 16
table, table_end = struct.unpack_from('<II', data, start)
def text(at):
    end = data.index(0, at)
    return data[at:end].decode(), end + 1
entries = {}
at = start + table
while at < start + table_end:
    group_end = start + struct.unpack_from('<I', data, at)[0]
    _, cur = text(at + 20)
    dest, cur = text(cur)
    stack = []
    while cur < group_end:
        name, cur = text(cur)
        depth, flags = struct.unpack_from('<IB', data, cur)
        cur += 5
        stack[depth:] = []
        if not flags & 1:
            stack.append(name)
            continue
        size, stored = struct.unpack_from('<I', data, cur + 32)[0], struct.unpack_from('<I', data, cur + 44)[0]
        path = ('more/' if dest.endswith('more') else 'app/') + '/'.join(stack + [name])
        entries[path] = (cur + 48, stored, size, flags & 2)
        cur += 48 + stored
    at = group_end
damage = {'app/big2.txt': lambda n: [1], 'app/big5.txt': lambda n: range(n // 2, n // 2 + 30),
          'more/m3.txt': lambda n: [n - 40]}
shutil.copytree(sources, expected)
for path, where in damage.items():
    off, stored, size, packed = entries[path]
    assert packed, path
    for i in where(stored):
        data[off + i] ^= 0x5A
    # What came before the error counts: the piece it lies in is fed again
    # byte by byte from the state before it.
    z = zlib.decompressobj()
    got = b''
    for i in range(0, stored, 4096):
        piece = bytes(data[off + i:off + min(stored, i + 4096)])
        before = z.copy()
        try:
            got += z.decompress(piece)
        except zlib.error:
            for b in range(len(piece)):
                try:
                    got += before.decompress(piece[b:b + 1])
                except zlib.error:
                    break
            break
    got = got[:size]
    assert got != open(os.path.join(sources, path), 'rb').read(), path
    open(os.path.join(expected, path), 'wb').write(got + bytes(size - len(got)))
open(out, 'wb').write(data)
PY
install_silently "$QM_TMP/damaged.exe"
check_installed "$QM_TMP/expected" "damaged streams"
cmp -s "$src/app/big2.txt" "$target/big2.txt" && qm_fail "the damaged file came out whole"
clean

# A folder where a large file among queued ones must go: its question.
blocked=big4.txt
grep -qx "$blocked" "$QM_TMP/order.txt" || qm_fail "no $blocked in the package"
question() {
    local text n=0
    while :; do
        qm_robot wait "$CAPTION" >/dev/null
        text=$(qm_robot text "$CAPTION" 65535) || text=
        [ -n "$text" ] && break
        n=$((n + 1))
        [ $n -lt 100 ] || qm_fail "no question"
        sleep 0.1
    done
    qm_assert_contains "$text" "$blocked" "question"
}

qm_log "case: Yes skips the file in the way, the rest is whole"
mkdir -p "$target/$blocked"
qm_start setup "$QM_TMP/setup.exe" S
question
qm_robot click "$CAPTION" '&Yes'
qm_robot wait "$CAPTION" >/dev/null
qm_assert_contains "$(qm_robot text "$CAPTION" 65535)" "some items could not be installed" "errors notice"
qm_robot click "$CAPTION" OK
qm_assert_eq 2 "$(qm_finish setup 60)" "exit code after a skipped file"
[ -d "$target/$blocked" ] || qm_fail "the folder in the file's way was touched"
grep -vx "$blocked" "$QM_TMP/order.txt" >"$QM_TMP/order-skipped.txt"
cp "$QM_TMP/order.txt" "$QM_TMP/order-all.txt"
cp "$QM_TMP/order-skipped.txt" "$QM_TMP/order.txt"
check_installed "$src" "after a skip"
cp "$QM_TMP/order-all.txt" "$QM_TMP/order.txt"
clean

qm_log "case: No rolls back everything"
mkdir -p "$target/$blocked"
before=$(find "$(qm_cdrive 'users')" -name 'QMT*' | wc -l)
qm_start setup "$QM_TMP/setup.exe" S
question
qm_robot click "$CAPTION" '&No'
qm_assert_eq 2 "$(qm_finish setup 60)" "exit code after No"
qm_assert_eq "$blocked" "$(ls "$target")" "what remains in the product's folder"
qm_assert_eq "$before" "$(find "$(qm_cdrive 'users')" -name 'QMT*' | wc -l)" "temporary files left"
if qm_reg_exists "$ENTRY"; then qm_fail "the uninstall entry remains"; fi
