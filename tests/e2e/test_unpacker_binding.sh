#!/bin/bash
# The packed program binds its own imports at start, where the loader would
# have: a library or a function the system lacks stops it with a box naming
# what is missing (the library as text; or the function, captioned with its
# library), the error icon, nothing else, and exit code 4. Made from the
# program as linked (build/win/quillmount-linked.exe) with one import name
# changed, then packed; the same image unchanged reaches the program's own
# box about the missing package.
set -eu
. "$(dirname "$0")/../rig/lib.sh"

qm_begin
linked=$QM_BUILD/win/quillmount-linked.exe
if [ ! -f "$linked" ]; then
    qm_log "no linked program (an unpacked build): nothing to bind"
    exit 0
fi

# variant NAME FROM TO: the linked program with the import name FROM (found
# exactly once) changed to TO, packed, as C:\NAME.exe.
variant() {
    python3 - "$linked" "$2" "$3" "$QM_TMP/$1.exe" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
old, new = sys.argv[2].encode() + b'\0', sys.argv[3].encode() + b'\0'
if data.count(old) != 1 or len(old) != len(new):
    sys.exit('import name %r not found exactly once' % old)
open(sys.argv[4], 'wb').write(data.replace(old, new))
PY
    python3 "$QM_ROOT/scripts/pack_program.py" "$QM_TMP/$1.exe" || qm_fail "$1: packing failed"
    cp "$QM_TMP/$1.exe" "$(qm_cdrive "$1.exe")"
}

# stops NAME CAPTION TEXT: the box and nothing else, then exit code 4.
stops() {
    local name=$1 windows rc
    qm_log "case: $name"
    qm_start "$name" "C:\\$name.exe"
    qm_robot wait "$2" 20000 >/dev/null
    qm_assert_eq "$3" "$(qm_robot text "$2" 65535)" "$name: box text"
    qm_assert_eq error "$(qm_robot icon "$2")" "$name: box icon"
    windows=$(qm_robot windows | cut -f1 | sort -u | tr '\n' ';')
    qm_assert_eq "$2;" "$windows" "$name: visible windows"
    qm_robot click "$2" OK
    rc=$(qm_finish "$name" 15)
    qm_assert_eq 4 "$rc" "$name: exit code"
}

variant unchanged RevertToSelf RevertToSelf
variant no-function RevertToSelf RevertToSelg
variant no-library VERSION.dll VERSIOX.dll

stops unchanged Quillmount 'This setup program carries no setup package.'
stops no-function ADVAPI32.dll RevertToSelg
stops no-library Quillmount VERSIOX.dll
