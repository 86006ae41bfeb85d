#!/bin/bash
# Installing onto full drives, each a small tmpfs mapped as a drive of the
# prefix: a file that fits only in part asks the disk-full question (OK
# writes it again once there is room, Cancel rolls back); a temporary folder
# where the rollback log cannot be written keeps the installation from
# starting; an uninstaller that does not fit leaves no uninstall entry and
# counts as an error. A product without files still gets its uninstaller.
# Every case ends with the machine fully installed or exactly as before.
set -eu
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/silent_lib.sh"
. "$(dirname "$0")/hostile_lib.sh"

qm_begin
trap 'rc=$?; drop_small_drives; (exit $rc); _qm_end' EXIT
ENTRY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
KEYS=('HKCU\Software\FullTest' "$ENTRY\\FullTest" "$ENTRY\\NoFiles")

# full_product DIR FOLDER: a product with one stored 1 MiB file of random
# bytes and a small one, installed into FOLDER (a Windows path).
full_product() {
    mkdir -p "$1/app"
    head -c 1048576 /dev/urandom >"$1/app/big.bin"
    printf 'small\n' >"$1/app/small.txt"
    cat >"$1/project.toml" <<TOML
[product]
name = "Full Test"
key = "FullTest"
install_path = '$2'

[[files]]
source = "app"
compress = false

[[registry]]
root = "HKCU"
key = "Software\\\\FullTest"
name = "Installed"
data = "1"
TOML
    qm_pack "$1/project.toml" "$1/setup.exe"
}
CAP='Full Test Setup'
# assert_uninstaller SETUP UNINSTALLER: the uninstaller is the setup
# program's image, whole.
assert_uninstaller() {
    qm_assert_file "$2"
    qm_assert_eq "$(stat -c %s "$QM_EXE")" "$(stat -c %s "$2")" "size of the uninstaller"
    cmp -s -n "$(stat -c %s "$2")" "$1" "$2" || qm_fail "$2 is not the image of $1"
}
drive=$(small_drive Q 2048)
full_product "$QM_TMP/q" 'Q:\Full Test'
prepare_machine

# snapshot_all NAME: the machine with the small drive's listing.
snapshot_all() {
    machine_snapshot "$QM_TMP/$1" "${KEYS[@]}"
    (cd "$drive" && find . -printf '%p %s\n' | LC_ALL=C sort) >>"$QM_TMP/$1"
}

qm_log "case: a file that fits in part, Cancel"
fill_drive "$drive" 524288
snapshot_all before
qm_start setup "$QM_TMP/q/setup.exe" S
qm_assert_eq 'There is not enough disk space to write Q:\Full Test\big.bin.

Free some space and click OK to try again, or click Cancel.' "$(box_says "$CAP")" "disk-full question"
qm_assert_eq error "$(qm_robot icon "$CAP")" "icon of the question"
qm_robot click "$CAP" Cancel
qm_assert_eq 2 "$(qm_finish setup 30)" "exit code after Cancel"
snapshot_all after
assert_same_machine "$QM_TMP/before" "$QM_TMP/after" "Cancel at the disk-full question"

qm_log "case: a file that fits in part, OK once there is room"
qm_start setup "$QM_TMP/q/setup.exe" S
qm_assert_contains "$(box_says "$CAP")" 'There is not enough disk space to write Q:\Full Test\big.bin.' \
    "disk-full question"
rm -f "$drive/filler"
qm_robot click "$CAP" OK
qm_assert_eq 0 "$(qm_finish setup 30)" "exit code after OK"
cmp -s "$QM_TMP/q/app/big.bin" "$drive/Full Test/big.bin" || qm_fail "big.bin differs after OK"
qm_assert_eq 1 "$(qm_reg_query 'HKCU\Software\FullTest' Installed)" "registry value"
qm_assert_eq 'Q:\Full Test\uninstall.exe' "$(qm_reg_query "$ENTRY\\FullTest" UninstallString)" "uninstall entry"
assert_uninstaller "$QM_TMP/q/setup.exe" "$drive/Full Test/uninstall.exe"
qm_assert_file "$drive/Full Test/uninstall.log"
qm_assert_eq "" "$(setup_leftovers)" "temporary files"
# Back to before for the next cases.
rm -rf "$drive/Full Test"
qm_reg_delete 'HKCU\Software\FullTest'
qm_reg_delete "$ENTRY\\FullTest"

# install_with_errors: the setup installs the files, cannot place its
# uninstaller and says so at the end.
install_with_errors() {
    qm_start setup "$QM_TMP/q/setup.exe" S
    qm_assert_eq 'The installation finished, but some items could not be installed.' "$(box_says "$CAP")" \
        "notice of an installation with errors"
    qm_robot click "$CAP" OK
    qm_assert_eq 2 "$(qm_finish setup 30)" "exit code"
    cmp -s "$QM_TMP/q/app/big.bin" "$drive/Full Test/big.bin" || qm_fail "big.bin not installed"
}

qm_log "case: the uninstaller does not fit"
# Room for the files, not for the uninstaller beside them.
fill_drive "$drive" $((1048576 + 65536))
install_with_errors
qm_assert_no_file "$drive/Full Test/uninstall.exe"
qm_assert_no_file "$drive/Full Test/uninstall.log"
qm_reg_exists "$ENTRY\\FullTest" && qm_fail "an uninstall entry without its uninstaller"
qm_assert_eq "" "$(setup_leftovers)" "temporary files"
rm -rf "$drive/Full Test"
qm_reg_delete 'HKCU\Software\FullTest'

qm_log "case: the uninstaller fits, its log does not"
# Whole pages of the drive: the two files and the uninstaller; one page more
# holds the log too, which shows that without it only the log is missing.
pages=$((256 + 1 + ($(stat -c %s "$QM_EXE") + 4095) / 4096))
fill_drive "$drive" $(((pages + 1) * 4096))
install_silently "$QM_TMP/q/setup.exe"
qm_assert_file "$drive/Full Test/uninstall.log"
qm_reg_exists "$ENTRY\\FullTest" || qm_fail "no uninstall entry with a page for the log"
rm -rf "$drive/Full Test"
qm_reg_delete 'HKCU\Software\FullTest'
qm_reg_delete "$ENTRY\\FullTest"
fill_drive "$drive" $((pages * 4096))
install_with_errors
qm_assert_no_file "$drive/Full Test/uninstall.log"
qm_assert_no_file "$drive/Full Test/uninstall.exe"
qm_reg_exists "$ENTRY\\FullTest" && qm_fail "an uninstall entry without its log"
qm_assert_eq "" "$(setup_leftovers)" "temporary files"
rm -rf "$drive/Full Test"
qm_reg_delete 'HKCU\Software\FullTest'

qm_log "case: the temporary folder's drive is full"
temp=$(small_drive T 512)
fill_drive "$temp" 0
qm_reg_add 'HKCU\Environment' TEMP REG_SZ 'T:\'
qm_reg_add 'HKCU\Environment' TMP REG_SZ 'T:\'
rm -f "$drive/filler"
snapshot_all before
qm_start setup "$QM_TMP/q/setup.exe" S
text=$(box_says "$CAP")
qm_assert_contains "$text" 'Setup cannot write its rollback log T:\QMT' "message"
qm_assert_contains "$text" 'Nothing has been installed.' "message"
qm_assert_eq error "$(qm_robot icon "$CAP")" "icon of the message"
qm_robot click "$CAP" OK
qm_assert_eq 2 "$(qm_finish setup 30)" "exit code"
snapshot_all after
assert_same_machine "$QM_TMP/before" "$QM_TMP/after" "no room for the rollback log"
qm_assert_eq "filler" "$(ls "$temp")" "the temporary drive's content"
qm_reg_delete 'HKCU\Environment' TEMP
qm_reg_delete 'HKCU\Environment' TMP

qm_log "case: a product without files gets its uninstaller"
mkdir -p "$QM_TMP/none"
cat >"$QM_TMP/none/project.toml" <<'TOML'
[product]
name = "No Files"
key = "NoFiles"
install_path = "<ProgramFiles>\\No Files"

[[registry]]
root = "HKCU"
key = "Software\\FullTest"
name = "NoFiles"
data = "1"
TOML
qm_pack "$QM_TMP/none/project.toml" "$QM_TMP/none/setup.exe"
install_silently "$QM_TMP/none/setup.exe"
uninstaller=$(qm_reg_query "$ENTRY\\NoFiles" UninstallString) || qm_fail "no uninstall entry"
qm_assert_eq 'C:\Program Files\No Files\uninstall.exe' "$uninstaller" "the entry's uninstaller"
assert_uninstaller "$QM_TMP/none/setup.exe" "$(qm_cdrive 'Program Files/No Files/uninstall.exe')"
qm_assert_contains "$(cat "$(qm_cdrive 'Program Files/No Files/uninstall.log')")" 'c,1,"Software\FullTest","NoFiles"' \
    "the registry value in the log"
