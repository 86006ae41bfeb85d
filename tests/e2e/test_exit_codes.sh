#!/bin/bash
# The exit code a deployment script sees, one case a row: the full code is
# read by exitcode.exe (a shell would see only its low 8 bits). Each case
# drives the real program as a user would (the robot answers the boxes) and
# then checks what the machine holds: nothing where the run did not install,
# the product gone after a silent removal, a held file waiting for the
# restart where the code says so.
set -eu
QM_TIMEOUT=120
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/silent_lib.sh"
. "$(dirname "$0")/wizard_lib.sh"
. "$(dirname "$0")/uninstall_lib.sh"

qm_begin
qm_need "$QM_TOOLS/exitcode.exe" "$QM_TOOLS/holder.exe"
PENDING='HKLM\System\CurrentControlSet\Control\Session Manager'

# product NAME OUT.exe [TOML...]: a one-file product "NAME" (key without
# blanks) packaged with the extra project lines given.
product() {
    local name=$1 out=$2 d=$QM_TMP/src-${1// /}
    shift 2
    mkdir -p "$d/app"
    printf 'tool\r\n' >"$d/app/tool.txt"
    {
        printf '[product]\nname = "%s"\nkey = "%s"\n' "$name" "${name// /}"
        printf 'install_path = "<ProgramFiles>\\\\%s"\n' "$name"
        printf '%s\n' "$@"
        printf '\n[[files]]\nsource = "app"\n'
    } >"$d/project.toml"
    qm_pack "$d/project.toml" "$out"
}
product 'Exit Test' "$QM_TMP/exit.exe"
product 'Exit Test' "$QM_TMP/checked.exe" 'checksum = true'
product 'Needy Tool' "$QM_TMP/needy.exe" '[requirements]' 'access = "97"'
C='Exit Test Setup'
target=$(qm_cdrive 'Program Files/Exit Test')
needy=$(qm_cdrive 'Program Files/Needy Tool')

# box CAPTION TEXT BUTTON: the box shows TEXT; BUTTON answers it.
box() {
    qm_robot expect "$1" 65535 "$2"
    qm_robot click "$1" "$3"
}

# ---- the cases: case_NAME drives the run, after_NAME (if any) checks -------------

case_no_package() {
    cp "$QM_EXE" "$(qm_cdrive plain.exe)"
    start_coded run 'C:\plain.exe'
    box Quillmount 'This setup program carries no setup package.' OK
}

case_damaged() {
    python3 - "$QM_TMP/checked.exe" "$(qm_cdrive damaged.exe)" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
struct.pack_into('<I', data, 0x24, struct.unpack_from('<I', data, 0x24)[0] ^ 0x10001)
open(sys.argv[2], 'wb').write(data)
PY
    start_coded run 'C:\damaged.exe'
    box Quillmount 'The setup file is damaged!' OK
}

REQUIREMENT='Needy Tool needs Microsoft Access 97 or later. Please install it first.'
case_requirements_silent() {
    start_coded run "$QM_TMP/needy.exe" S
    qm_robot wait 'Needy Tool Setup'
    qm_assert_eq warning "$(qm_robot icon 'Needy Tool Setup')" "requirement box icon"
    box 'Needy Tool Setup' "$REQUIREMENT" OK
}
after_requirements_silent() { qm_assert_no_file "$needy"; }

case_requirements_wizard() {
    start_coded run "$QM_TMP/needy.exe"
    box 'Needy Tool Setup' "$REQUIREMENT" OK
}
after_requirements_wizard() { qm_assert_no_file "$needy"; }

case_wizard_cancelled() {
    start_coded run "$QM_TMP/exit.exe"
    qm_robot wait "$C"
    qm_robot click "$C" 1012
    qm_robot text "$C" 65535 >/dev/null
    qm_robot click "$C" '&Yes'
}
after_wizard_cancelled() { qm_assert_no_file "$target"; }

# A folder where the file must go: the file cannot be opened, No stops.
case_failure_stopped() {
    mkdir -p "$target/tool.txt"
    start_coded run "$QM_TMP/exit.exe" S
    qm_robot wait "$C"
    qm_assert_contains "$(qm_robot text "$C" 65535)" 'tool.txt cannot be opened' "failure question"
    qm_robot click "$C" '&No'
}
after_failure_stopped() {
    rmdir "$target/tool.txt"
    qm_reg_exists "$KEY_ENTRY\\ExitTest" && qm_fail "uninstall entry after the rollback"
    return 0
}

case_silent_success() { start_coded run "$QM_TMP/exit.exe" S; }
after_silent_success() { qm_assert_eq tool "$(tr -d '\r' <"$target/tool.txt")" "installed file"; }

# The installed file held open: No to the in-use question, No to the restart.
case_silent_file_in_use() {
    ready=$QM_TMP/ready release=$QM_TMP/release
    rm -f "$ready" "$release"
    qm_start holder "$QM_TOOLS/holder.exe" "$(qm_winpath "$ready")" "$(qm_winpath "$release")" \
        'C:\Program Files\Exit Test\tool.txt'
    for _ in $(seq 1 200); do [ -f "$ready" ] && break; sleep 0.05; done
    qm_assert_file "$ready"
    start_coded run "$QM_TMP/exit.exe" S
    qm_robot wait "$C"
    qm_assert_contains "$(qm_robot text "$C" 65535)" 'is in use' "in-use question"
    qm_robot click "$C" '&No'
    local n=0
    until qm_robot text "$C" 65535 | grep -q 'can only be replaced when the computer restarts'; do
        n=$((n + 1))
        [ $n -lt 50 ] || qm_fail "no restart question"
        sleep 0.1
    done
    qm_robot click "$C" '&No'
}
after_silent_file_in_use() {
    qm_assert_contains "$(qm_reg_query "$PENDING" PendingFileRenameOperations)" \
        'Exit Test\tool.txt' "replacement waiting for the restart"
    : >"$release"
    qm_finish holder >/dev/null
    # The restart puts the new file in place and takes its temporary file.
    qm_wine wineboot -r >/dev/null
    qm_assert_eq tool "$(tr -d '\r' <"$target/tool.txt")" "file after the restart"
    qm_assert_eq "" "$(temp_leftovers)" "temporary files after the restart"
}

# Silent removal of a product with folders, shortcuts, a value and its entry.
case_silent_removal() {
    snapshot_files "$QM_TMP/before.txt"
    install_product 1 ExitOne
    start_coded run 'C:\Program Files\Round Trip ExitOne\uninstall.exe' S
}
after_silent_removal() {
    wait_gone "$(qm_cdrive 'Program Files/Round Trip ExitOne')"
    wait_copies_gone
    qm_assert_no_file "$(user_shell_dir programs)/Round Trip ExitOne"
    qm_assert_no_file "$(user_shell_dir desktop)/Round Trip ExitOne.lnk"
    qm_reg_exists 'HKCU\Software\RoundTrip\ExitOne' && qm_fail "registry key left"
    qm_reg_exists "$KEY_ENTRY\\ExitOne" && qm_fail "uninstall entry left"
    snapshot_files "$QM_TMP/after.txt"
    diff "$QM_TMP/before.txt" "$QM_TMP/after.txt" >"$QM_TMP/diff.txt" ||
        qm_fail "files differ from before the installation: $(cat "$QM_TMP/diff.txt")"
}

# A file held open stays for the restart; shared files are kept unasked.
case_silent_removal_in_use() {
    install_product 2 ExitTwo shared
    two='C:\Program Files\Round Trip ExitTwo'
    ready=$QM_TMP/ready2 release=$QM_TMP/release2
    qm_start holder "$QM_TOOLS/holder.exe" "$(qm_winpath "$ready")" "$(qm_winpath "$release")" "$two\\main.txt"
    for _ in $(seq 1 200); do [ -f "$ready" ] && break; sleep 0.05; done
    qm_assert_file "$ready"
    start_coded run "$two\\uninstall.exe" S
}
after_silent_removal_in_use() {
    local dir
    dir=$(qm_cdrive 'Program Files/Round Trip ExitTwo')
    qm_assert_contains "$(qm_reg_query "$PENDING" PendingFileRenameOperations)" \
        'Round Trip ExitTwo\main.txt' "deletion waiting for the restart"
    qm_assert_file "$dir/main.txt"
    qm_assert_no_file "$dir/docs"
    wait_gone "$dir/uninstall.exe"
    qm_assert_file "$(qm_cdrive 'Program Files/Common Files/RoundTripShared/a.dat')"
    qm_reg_exists "$KEY_ENTRY\\ExitTwo" && qm_fail "uninstall entry left"
    : >"$release"
    qm_finish holder >/dev/null
}

case_removal_declined() {
    install_product 1 ExitThree
    start_coded run 'C:\Program Files\Round Trip ExitThree\uninstall.exe'
    box 'ExitThree Uninstall' 'Are you sure you want to completely remove Round Trip ExitThree?' '&No'
}
after_removal_declined() {
    qm_assert_file "$(qm_cdrive 'Program Files/Round Trip ExitThree/uninstall.exe')"
    qm_reg_exists "$KEY_ENTRY\\ExitThree" || qm_fail "uninstall entry gone after No"
}

# Yes: the installed uninstaller ends once its temporary copy runs; the
# copy's own end cannot reach the caller.
case_removal_handed_over() {
    start_coded run 'C:\Program Files\Round Trip ExitThree\uninstall.exe'
    box 'ExitThree Uninstall' 'Are you sure you want to completely remove Round Trip ExitThree?' '&Yes'
}
after_removal_handed_over() {
    box 'ExitThree Uninstall' 'Round Trip ExitThree has been succesfully removed from your computer.' OK
    qm_assert_no_file "$(qm_cdrive 'Program Files/Round Trip ExitThree')"
    wait_copies_gone
}

# ---- the table: case and the exit code it must end with ---------------------------
# no_package first: its start-up makes the shell folders the prefix lacks,
# so the snapshot of silent_removal sees only what that case changes.
CASES=(
    'no_package 4'
    'damaged 4'
    'requirements_silent 3'
    'requirements_wizard 3'
    'wizard_cancelled 1'
    'failure_stopped 2'
    'silent_success 0'
    'silent_file_in_use 3010'
    'silent_removal 0'
    'silent_removal_in_use 3010'
    'removal_declined 1'
    'removal_handed_over 0'
)
for row in "${CASES[@]}"; do
    set -- $row
    qm_log "case: $1"
    "case_$1"
    qm_assert_eq "$2" "$(finish_coded run 90)" "$1: exit code"
    if declare -F "after_$1" >/dev/null; then "after_$1"; fi
done
