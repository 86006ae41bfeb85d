#!/bin/bash
# Files far larger than the address space the setup program can spare: a
# 1.5 GiB stored file and a 1.5 GiB file compressed in the package, each
# installed whole, while the setup program's memory stays small, and
# inspected and extracted by quillpack within the same memory. Each
# package and each installed file is made here and deleted after use; at
# most one such file exists at a time (the stored package is sparse).
set -eu
QM_TIMEOUT=600
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/silent_lib.sh"
. "$(dirname "$0")/hostile_lib.sh"

SIZE=$((1536 << 20))
LIMIT_KIB=$((256 << 10))   # the most resident memory the setup may use
qm_begin
free=$(df -k --output=avail "$QM_TMP" | tail -1)
[ "$free" -gt $((4 << 20)) ] || qm_fail "4 GiB of free disk are needed, $free KiB are free"
free=$(df -k --output=avail "$WINEPREFIX" | tail -1)
[ "$free" -gt $((2 << 20)) ] || qm_fail "2 GiB of free disk are needed in the prefix, $free KiB are free"

mkdir -p "$QM_TMP/src/app"
printf 'placeholder\n' >"$QM_TMP/src/app/big.dat"
cat >"$QM_TMP/src/project.toml" <<'TOML'
[product]
name = "Big Test"
key = "BigTest"
install_path = "<ProgramFiles>\\Big Test"

[[files]]
source = "app"
TOML
qm_pack "$QM_TMP/src/project.toml" "$QM_TMP/small.exe"
target=$(qm_cdrive 'Program Files/Big Test')

# peak_rss NAME: the largest resident size, in KiB, that any process whose
# command line holds NAME reached while the program started as NAME ran.
peak_rss() {
    local peak=0 pid kib
    while [ ! -f "$QM_TMP/$1.rc" ]; do
        for pid in $(pgrep -f "$1.exe" || true); do
            kib=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
            [ -n "$kib" ] && [ "$kib" -gt "$peak" ] && peak=$kib
        done
        sleep 0.2
    done
    printf '%s\n' "$peak"
}

for mode in stored compressed; do
    qm_log "case: a 1.5 GiB $mode file"
    md5=$(python3 "$QM_ROOT/tests/e2e/big_package.py" "$QM_TMP/small.exe" "$QM_TMP/big-$mode.exe" $SIZE $mode) ||
        qm_fail "cannot write the $mode package"
    # Anonymous memory (what a copy of the program in memory would need) is
    # limited; quillpack reads the program through a mapping.
    (
        ulimit -d $LIMIT_KIB
        "$QM_PACK" inspect "$QM_TMP/big-$mode.exe" >"$QM_TMP/inspect.out" 2>&1 &&
            "$QM_PACK" extract "$QM_TMP/big-$mode.exe" -o "$QM_TMP/out" >>"$QM_TMP/inspect.out" 2>&1
    ) || qm_fail "quillpack on the $mode package: $(tail -3 "$QM_TMP/inspect.out")"
    qm_assert_eq "$md5" "$(md5sum <"$QM_TMP/out/%InstallPath%/big.dat" | cut -d' ' -f1)" "content of the extracted file"
    rm -rf "$QM_TMP/out"
    qm_start "big-$mode" "$QM_TMP/big-$mode.exe" S
    peak=$(peak_rss "big-$mode")
    qm_assert_eq 0 "$(qm_finish "big-$mode" 600)" "exit code"
    rm -f "$QM_TMP/big-$mode.exe"
    qm_assert_eq "$SIZE" "$(stat -c %s "$target/big.dat")" "size of the installed file"
    qm_assert_eq "$md5" "$(md5sum <"$target/big.dat" | cut -d' ' -f1)" "content of the installed file"
    qm_log "peak resident memory of the setup: $peak KiB"
    [ "$peak" -gt 0 ] || qm_fail "the setup's memory was never seen"
    [ "$peak" -lt $LIMIT_KIB ] || qm_fail "the setup used $peak KiB for a $mode file"
    qm_assert_file "$target/uninstall.exe"
    rm -rf "$target"
    qm_reg_delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\BigTest'
done
