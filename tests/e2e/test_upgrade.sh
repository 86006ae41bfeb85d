#!/bin/bash
# A product's life over two versions, each step a real setup program run
# silently: 1.0 installed; 2.0 (one file dropped, one added, obsolete files
# listed) failing over it and rolled back leaves 1.0 exactly as it was and
# removable; 2.0 installed over 1.0 removes the obsolete files and keeps
# 1.0's log lines, and installed once more keeps its log; its removal
# leaves the machine as before 1.0. 2.0 failing to place its uninstaller and
# log (1.0's log held open) leaves 1.0's uninstaller, log and entry, which
# still remove 1.0. The first upgrade runs as on Windows 98, whose moves
# cannot replace a file in one step. The
# product's folders and keys have levels of their own above them (recorded
# only by the run that created them) and a shared file (counted once
# however often it is installed).
set -eu
QM_TIMEOUT=120
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/silent_lib.sh"
. "$(dirname "$0")/wizard_lib.sh"
. "$(dirname "$0")/uninstall_lib.sh"

qm_begin

# version DIR VERSION TOML-LINES: the project "Lifecycle VERSION" (key
# Lifecycle) with the common parts and the lines given.
version() {
    local d=$1
    mkdir -p "$d/app" "$d/shared"
    printf 'shared\r\n' >"$d/shared/lifecycle.dat"
    cat >"$d/project.toml" <<TOML
[product]
name = "Lifecycle $2"
key = "Lifecycle"
install_path = '<ProgramFiles>\\Lifecycle Maker\\Lifecycle'
shortcuts_group = 'Lifecycle Maker\\Lifecycle'

[[files]]
source = "app"

[[files]]
source = "shared"
destination = '<CommonFiles>\\LifecycleShared'
shared = true

[[shortcuts]]
name = "Lifecycle"
target = '%InstallPath%\\keep.txt'

[[registry]]
root = "HKCU"
key = 'Software\\LifecycleMaker\\Lifecycle'
name = "Version"
data = "$2"
$3
TOML
}
v1=$QM_TMP/v1 v2=$QM_TMP/v2
version "$v1" 1.0 ''
mkdir -p "$v1/app/plugins" "$v1/app/cache"
for f in keep dropped legacy; do printf '%s 1\r\n' $f >"$v1/app/$f.txt"; done
printf 'plugin\r\n' >"$v1/app/plugins/p1.dll"
printf 'data\r\n' >"$v1/app/cache/z.dat"
version "$v2" 2.0 "
[obsolete]
paths = ['%InstallPath%\\legacy.txt', '%InstallPath%\\plugins', '%InstallPath%\\cache\\*.tmp']"
mkdir -p "$v2/app/cache"
for f in keep added zblock; do printf '%s 2\r\n' $f >"$v2/app/$f.txt"; done
printf 'data\r\n' >"$v2/app/cache/z.dat"
qm_pack "$v1/project.toml" "$QM_TMP/setup1.exe"
qm_pack "$v2/project.toml" "$QM_TMP/setup2.exe"

maker=$(qm_cdrive 'Program Files/Lifecycle Maker')
target=$maker/Lifecycle
SHARED='C:\Program Files\Common Files\LifecycleShared\lifecycle.dat'
SHARED_DLLS='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'
KEYS=('HKCU\Software\LifecycleMaker' "$KEY_ENTRY\\Lifecycle")
snapshot() {
    snapshot_files "$1.files"
    snapshot_keys "$1.keys" "${KEYS[@]}"
}
same_as() {
    assert_same "$1.files" "$2.files" "$3: files differ"
    assert_same "$1.keys" "$2.keys" "$3: registry differs"
}
# Rollback logs, stub copies and items set aside.
set_aside_left() { temp_files -iname 'QM[OT]*'; }
shared_count() { qm_reg_query "$SHARED_DLLS" "$SHARED" 2>/dev/null || printf 'none\n'; }

# install_v1: 1.0, then the files its program makes in its cache.
install_v1() {
    install_silently "$QM_TMP/setup1.exe"
    printf 'x\r\n' >"$target/cache/x.tmp"
    printf 'y\r\n' >"$target/cache/y.tmp"
    qm_assert_eq 0x1 "$(shared_count)" "shared count after 1.0"
}

# remove_silently: the installed uninstaller without a person. It keeps the
# shared file, whose count it took to zero; the test removes that file.
remove_silently() {
    qm_start remove 'C:\Program Files\Lifecycle Maker\Lifecycle\uninstall.exe' S
    qm_assert_eq 0 "$(qm_finish remove 60)" "exit code of the removal"
    wait_gone "$maker"
    wait_copies_gone
    qm_assert_eq none "$(shared_count)" "shared count after the removal"
    rm -r "$(qm_unixpath "$SHARED")" "$(qm_cdrive 'Program Files/Common Files/LifecycleShared')"
    snapshot "$QM_TMP/removed"
    same_as "$QM_TMP/before" "$QM_TMP/removed" "$1"
}

# Start-up itself creates the shell folders the prefix lacks: a run of the
# plain program (no package; it only says so) makes them before the snapshot.
# As on Windows 98 it names some of them differently.
cp "$QM_EXE" "$QM_TMP/plain98.exe"
qm_reg_add 'HKCU\Software\Wine\AppDefaults\plain98.exe' Version REG_SZ win98
prepare_machine
prepare_machine "$QM_TMP/plain98.exe"
snapshot "$QM_TMP/before"

qm_log "1.0, then 2.0 failing over it"
install_v1
cp "$target/uninstall.log" "$QM_TMP/v1.log"
snapshot "$QM_TMP/v1"
mkdir "$target/zblock.txt"
qm_start setup "$QM_TMP/setup2.exe" S
qm_robot wait 'Lifecycle 2.0 Setup'
qm_assert_contains "$(qm_robot text 'Lifecycle 2.0 Setup' 65535)" 'zblock.txt cannot be opened' "failure question"
qm_robot click 'Lifecycle 2.0 Setup' '&No'
qm_assert_eq 2 "$(qm_finish setup 60)" "exit code of the failed upgrade"
rmdir "$target/zblock.txt"
cmp "$QM_TMP/v1.log" "$target/uninstall.log" || qm_fail "the rollback changed 1.0's log"
# keep.txt keeps 2.0's content (same size), as every replaced file does.
qm_assert_eq 'keep 2' "$(tr -d '\r' <"$target/keep.txt")" "replaced file after the rollback"
snapshot "$QM_TMP/rolled-back"
same_as "$QM_TMP/v1" "$QM_TMP/rolled-back" "after the rolled-back upgrade"
qm_assert_eq 0x1 "$(shared_count)" "shared count after the rollback"
qm_assert_eq "" "$(set_aside_left)" "left in the temporary folder"
# The program's own files are known to no installation log; only 2.0
# names them, as obsolete.
rm "$target/cache/x.tmp" "$target/cache/y.tmp"
remove_silently "after removing 1.0 rolled back to"

qm_log "1.0, then 2.0 over it with 1.0's log held open"
install_v1
cp "$target/uninstall.exe" "$QM_TMP/v1.exe"
ready=$QM_TMP/ready release=$QM_TMP/release
qm_start holder "$QM_TOOLS/holder.exe" "$(qm_winpath "$ready")" "$(qm_winpath "$release")" \
    'C:\Program Files\Lifecycle Maker\Lifecycle\uninstall.log'
for _ in $(seq 1 200); do [ -f "$ready" ] && break; sleep 0.05; done
qm_assert_file "$ready"
qm_start setup "$QM_TMP/setup2.exe" S
qm_robot wait 'Lifecycle 2.0 Setup'
qm_assert_contains "$(qm_robot text 'Lifecycle 2.0 Setup' 65535)" 'some items could not be installed' "end message"
qm_robot click 'Lifecycle 2.0 Setup' OK
qm_assert_eq 2 "$(qm_finish setup 60)" "exit code of the upgrade that cannot write its log"
: >"$release"
qm_finish holder >/dev/null
cmp "$QM_TMP/v1.log" "$target/uninstall.log" || qm_fail "1.0's log changed"
cmp "$QM_TMP/v1.exe" "$target/uninstall.exe" || qm_fail "1.0's uninstaller replaced"
qm_assert_eq 'C:\Program Files\Lifecycle Maker\Lifecycle\uninstall.exe' \
    "$(qm_reg_query "$KEY_ENTRY\\Lifecycle" UninstallString)" "uninstall entry"
qm_assert_eq "" "$(find "$target" -name '*.qmnew')" "side files left"
# What only 2.0 brought is known to no log: the removal of 1.0 leaves it.
rm "$target/added.txt" "$target/zblock.txt"
remove_silently "after removing 1.0 kept by a failed upgrade"

qm_log "1.0, then 2.0 over it as on Windows 98, then removal"
install_v1
cp "$QM_TMP/setup2.exe" "$QM_TMP/setup98.exe"
qm_reg_add 'HKCU\Software\Wine\AppDefaults\setup98.exe' Version REG_SZ win98
install_silently "$QM_TMP/setup98.exe"
qm_assert_eq "" "$(find "$target" -name '*.qmnew')" "side files left"
for gone in legacy.txt plugins cache/x.tmp cache/y.tmp; do qm_assert_no_file "$target/$gone"; done
for kept in dropped.txt added.txt cache/z.dat zblock.txt; do qm_assert_file "$target/$kept"; done
qm_assert_eq 'keep 2' "$(tr -d '\r' <"$target/keep.txt")" "upgraded file"
qm_assert_eq 2.0 "$(qm_reg_query 'HKCU\Software\LifecycleMaker\Lifecycle' Version)" "upgraded value"
qm_assert_eq 0x1 "$(shared_count)" "shared count after the upgrade"
qm_assert_eq "" "$(set_aside_left)" "left in the temporary folder"
# 2.0's log: its own header, 1.0's action lines first, then the new ones.
log=$target/uninstall.log
qm_assert_eq 'Lifecycle 2.0' "$(sed -n 2p "$log")" "product name in the log"
tail -n +5 "$QM_TMP/v1.log" >"$QM_TMP/v1.actions"
head -n "$(wc -l <"$QM_TMP/v1.actions")" <(tail -n +5 "$log") | cmp -s - "$QM_TMP/v1.actions" ||
    qm_fail "2.0's log does not begin with 1.0's actions: $(cat "$log")"
qm_assert_contains "$(cat "$log")" 'b,"C:\Program Files\Lifecycle Maker\Lifecycle\added.txt"' "new file in the log"
qm_assert_eq 1 "$(grep -c 'keep.txt"$' "$log")" "lines of a file both versions installed"
# 2.0 once more: the same log, nothing counted twice.
cp "$log" "$QM_TMP/v2.log"
install_silently "$QM_TMP/setup2.exe"
cmp "$QM_TMP/v2.log" "$log" || qm_fail "a reinstall changed the log: $(diff "$QM_TMP/v2.log" "$log")"
qm_assert_eq 0x1 "$(shared_count)" "shared count after the reinstall"
remove_silently "after removing 2.0"
