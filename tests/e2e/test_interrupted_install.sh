#!/bin/bash
# A setup program killed in the middle of its work (as by a power cut or the
# task manager): while it writes a new file, and while it replaces an
# existing one. The next run of a setup of the same product rolls the
# abandoned installation back by itself before it installs, so the machine
# ends either exactly as before (when that run is rolled back too) or fully
# installed; no half-written file is ever left under a target's name, and no
# temporary file of the dead run stays behind.
set -eu
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/silent_lib.sh"
. "$(dirname "$0")/hostile_lib.sh"
qm_need "$QM_TOOLS/killer.exe"

qm_begin
src=$QM_TMP/src
mkdir -p "$src/app" "$src/last"
cat >"$src/project.toml" <<'TOML'
[product]
name = "Crash Test"
key = "CrashTest"
install_path = "<ProgramFiles>\\Crash Test"

[[files]]
source = "app"
overwrite = "newer"
version = "time"

# Always replaced: a folder in its way is a question, not a skip.
[[files]]
source = "last"
destination = "%InstallPath%"

[[registry]]
root = "HKCU"
key = "Software\\CrashTest"
name = "Installed"
data = "1"
TOML
printf 'first\n' >"$src/app/a.txt"
# Large enough that the killer catches it half-written: beyond what is
# inflated ahead in one piece (64 MiB), the worker inflates and writes it
# piece by piece, so the file grows while the killer watches.
seq 1 10000000 >"$src/app/big.dat"
printf 'last\n' >"$src/last/z.txt"
qm_pack "$src/project.toml" "$QM_TMP/setup1.exe"
cp "$src/app/big.dat" "$QM_TMP/big1.dat"
# The second version: other content, packaged a day later (so "newer").
seq 2 10000001 >"$src/app/big.dat"
"$QM_PACK" build "$src/project.toml" -o "$QM_TMP/setup2.exe" -q --time $((QM_PACK_TIME + 86400)) ||
    qm_fail "quillpack build of the second version"

CAPTION='Crash Test Setup'
target=$(qm_cdrive 'Program Files/Crash Test')
winTarget='C:\Program Files\Crash Test'
KEYS=('HKCU\Software\CrashTest' 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\CrashTest')
full=$(stat -c %s "$QM_TMP/big1.dat")

# kill_at WATCHED SETUP: runs SETUP silently and kills it once WATCHED (a
# Windows path) has its first mebibyte.
kill_at() {
    local out
    out=$(qm_wine "$QM_TOOLS/killer.exe" "$1" 1048576 "$(qm_winpath "$2")" S) || true
    qm_assert_contains "$out" killed "the setup killed while writing $1"
}

prepare_machine
machine_snapshot "$QM_TMP/before" "${KEYS[@]}"

qm_log "case: killed while writing a new file, then a run that is rolled back"
kill_at "$winTarget\\big.dat" "$QM_TMP/setup1.exe"
size=$(stat -c %s "$target/big.dat")
[ "$size" -lt "$full" ] || qm_fail "big.dat was complete ($size bytes) when the setup was killed"
[ -n "$(setup_leftovers)" ] || qm_fail "the killed setup left no rollback log"
# A folder where the last file must go stops the next run at a question.
mkdir "$target/z.txt"
qm_start setup "$QM_TMP/setup1.exe" S
qm_assert_contains "$(box_says "$CAPTION")" 'z.txt' "question about the blocked file"
qm_robot click "$CAPTION" '&No'
qm_assert_eq 2 "$(qm_finish setup 60)" "exit code of the rolled-back run"
rmdir "$target/z.txt" "$target"
machine_snapshot "$QM_TMP/after" "${KEYS[@]}"
assert_same_machine "$QM_TMP/before" "$QM_TMP/after" "killed run and a rolled-back run"

qm_log "case: killed again, then a run that completes"
kill_at "$winTarget\\big.dat" "$QM_TMP/setup1.exe"
install_silently "$QM_TMP/setup1.exe"
cmp -s "$QM_TMP/big1.dat" "$target/big.dat" || qm_fail "big.dat differs after the completed run"
qm_assert_eq first "$(cat "$target/a.txt")" "a.txt"
qm_assert_eq last "$(cat "$target/z.txt")" "z.txt"
qm_assert_eq 1 "$(qm_reg_query 'HKCU\Software\CrashTest' Installed)" "registry value"
qm_assert_eq "$winTarget\\uninstall.exe" \
    "$(qm_reg_query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\CrashTest' UninstallString)" \
    "uninstall entry"
qm_assert_file "$target/uninstall.exe"
qm_assert_contains "$(cat "$target/uninstall.log")" "b,\"$winTarget\\big.dat\"" "big.dat in the log"
qm_assert_eq "" "$(setup_leftovers)" "temporary files after the completed run"

qm_log "case: killed while replacing a file with a newer one"
kill_at "$winTarget\\big.dat.qmnew" "$QM_TMP/setup2.exe"
cmp -s "$QM_TMP/big1.dat" "$target/big.dat" || qm_fail "the file being replaced was damaged by the kill"
install_silently "$QM_TMP/setup2.exe"
cmp -s "$src/app/big.dat" "$target/big.dat" || qm_fail "big.dat is not the new version"
qm_assert_no_file "$target/big.dat.qmnew"
qm_assert_file "$target/uninstall.exe"
qm_assert_contains "$(cat "$target/uninstall.log")" "b,\"$winTarget\\big.dat\"" "big.dat in the new log"
qm_assert_eq "" "$(setup_leftovers)" "temporary files after the second version"
