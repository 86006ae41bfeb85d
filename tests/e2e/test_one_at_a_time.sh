#!/bin/bash
# One installation or removal of a product at a time: while a setup (here
# still in its wizard) or the product's uninstaller (at its question) runs,
# a second setup of the same product key says so and ends without changing
# anything; the first then goes on as if alone.
set -eu
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/silent_lib.sh"
. "$(dirname "$0")/hostile_lib.sh"

qm_begin
# lock_product DIR NAME FOLDER: a product of key LockTest in DIR.
lock_product() {
    mkdir -p "$1/app"
    printf '%s\n' "$2" >"$1/app/$3.txt"
    cat >"$1/project.toml" <<TOML
[product]
name = "$2"
key = "LockTest"
install_path = "<ProgramFiles>\\\\$3"

[[files]]
source = "app"

[[registry]]
root = "HKCU"
key = "Software\\\\$3"
name = "Name"
data = "$2"
TOML
    qm_pack "$1/project.toml" "$1/setup.exe"
}
lock_product "$QM_TMP/first" "Lock Test" First
lock_product "$QM_TMP/second" "Lock Rival" Second
CAP='Lock Test Setup'
RIVAL='Lock Rival Setup'
BUSY='Another installation or removal of Lock Rival is running.
Please wait until it has finished, then try again.'
KEYS=('HKCU\Software\First' 'HKCU\Software\Second' 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\LockTest')

# rival_refused WHILE: the second setup, started silently, only says that
# another one runs, and the machine stays as it was.
rival_refused() {
    machine_snapshot "$QM_TMP/before-rival" "${KEYS[@]}"
    qm_start rival "$QM_TMP/second/setup.exe" S
    qm_assert_eq "$BUSY" "$(box_says "$RIVAL")" "the second setup's message while $1"
    qm_assert_eq warning "$(qm_robot icon "$RIVAL")" "icon of the message"
    qm_robot click "$RIVAL" OK
    qm_assert_eq 4 "$(qm_finish rival 30)" "exit code of the second setup"
    machine_snapshot "$QM_TMP/after-rival" "${KEYS[@]}"
    assert_same_machine "$QM_TMP/before-rival" "$QM_TMP/after-rival" "second setup while $1"
}

prepare_machine
machine_snapshot "$QM_TMP/before" "${KEYS[@]}"

qm_log "case: a setup in its wizard holds the product"
qm_start setup "$QM_TMP/first/setup.exe"
qm_robot wait "$CAP" >/dev/null
rival_refused "a wizard runs"
# The wizard's quit question, then Yes: nothing was installed.
qm_robot key "$CAP" - esc
qm_robot click "$CAP" '&Yes'
qm_assert_eq 1 "$(qm_finish setup 30)" "exit code of the cancelled wizard"
machine_snapshot "$QM_TMP/after" "${KEYS[@]}"
assert_same_machine "$QM_TMP/before" "$QM_TMP/after" "cancelled wizard"

qm_log "case: once the first setup has ended, the second installs"
install_silently "$QM_TMP/first/setup.exe"
qm_assert_eq "Lock Test" "$(cat "$(qm_cdrive 'Program Files/First/First.txt')")" "first product installed"

qm_log "case: the uninstaller at its question holds the product"
UCAP='LockTest Uninstall'
qm_start uninstall 'C:\Program Files\First\uninstall.exe'
qm_assert_eq 'Are you sure you want to completely remove Lock Test?' "$(box_says "$UCAP")" "uninstaller's question"
rival_refused "the uninstaller asks"
qm_robot click "$UCAP" '&Yes'
qm_robot expect "$UCAP" 65535 'Lock Test has been succesfully removed from your computer.'
qm_robot click "$UCAP" OK
qm_assert_eq 0 "$(qm_finish uninstall 30)" "exit code of the uninstaller"
n=0
while [ -n "$(setup_leftovers)" ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
machine_snapshot "$QM_TMP/after" "${KEYS[@]}"
assert_same_machine "$QM_TMP/before" "$QM_TMP/after" "installed and removed"
