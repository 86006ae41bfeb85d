# Helpers of the uninstaller tests: the Round Trip product (files in nested
# folders, two shortcuts, a registry value, the probe run at removal and,
# when asked for, four shared files), its silent installation, the installed
# uninstaller started up to its question, and the temporary copies it
# leaves in the temporary folder until they remove themselves.

# roundtrip_sources DIR SET KEY [shared] [BULK]: the product "Round Trip KEY"
# in dialog set SET, with five shared files when asked for, and BULK more
# small files in a folder "bulk" to make its removal last a while.
roundtrip_sources() {
    local d=$1 set=$2 key=$3 shared=${4:-} bulk=${5:-0} probe i
    probe=$(qm_winpath "$QM_TOOLS/probe.exe")
    mkdir -p "$d/app/docs/deep"
    printf 'main file\r\n' >"$d/app/main.txt"
    printf 'manual\r\n' >"$d/app/docs/manual.txt"
    printf 'deep\r\n' >"$d/app/docs/deep/deep.txt"
    if [ "$bulk" -gt 0 ]; then
        mkdir -p "$d/app/bulk"
        for ((i = 1; i <= bulk; i++)); do printf '%d\r\n' $i >"$d/app/bulk/f$i.txt"; done
    fi
    cat >"$d/project.toml" <<TOML
[product]
name = "Round Trip $key"
key = "$key"
install_path = "<ProgramFiles>\\\\Round Trip $key"
shortcuts_group = "Round Trip $key"

[appearance]
dialog_set = $set

[[files]]
source = "app"

[[shortcuts]]
name = "Manual"
target = "%InstallPath%\\\\docs\\\\manual.txt"

[[shortcuts]]
name = "Round Trip $key"
where = "desktop"
target = "%InstallPath%\\\\main.txt"

[[registry]]
root = "HKCU"
key = "Software\\\\RoundTrip\\\\$key"
name = "Path"
data = "%InstallPath%"

[[run]]
program = '$probe'
arguments = "removal-$key"
page = "uninstall"
wait = true
TOML
    [ -n "$shared" ] || return 0
    mkdir -p "$d/shared"
    for f in a b c d e; do printf 'shared %s\r\n' $f >"$d/shared/$f.dat"; done
    cat >>"$d/project.toml" <<TOML

[[files]]
source = "shared"
destination = "<CommonFiles>\\\\RoundTripShared"
shared = true
TOML
}

KEY_ENTRY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# install_product SET KEY [shared] [BULK]: packaged and installed silently.
install_product() {
    rm -rf "$QM_TMP/src$1"
    roundtrip_sources "$QM_TMP/src$1" "$1" "$2" "${3:-}" "${4:-0}"
    qm_pack "$QM_TMP/src$1/project.toml" "$QM_TMP/setup$1.exe"
    install_silently "$QM_TMP/setup$1.exe"
    qm_assert_file "$(qm_cdrive "Program Files/Round Trip $2/uninstall.exe")"
    qm_reg_exists "$KEY_ENTRY\\$2" || qm_fail "no uninstall entry for $2"
}

# start_uninstaller KEY [unprivileged]: the installed uninstaller and its
# question; run by a user who may not shut the system down when asked for.
start_uninstaller() {
    local program="C:\\Program Files\\Round Trip $1\\uninstall.exe"
    CAP="$1 Uninstall"
    if [ "${2:-}" = unprivileged ]; then
        qm_start uninstall "$QM_TOOLS/restricted.exe" no-shutdown "\"$program\""
    else
        qm_start uninstall "$program"
    fi
    qm_robot wait "$CAP"
    qm_assert_eq "Are you sure you want to completely remove Round Trip $1?" "$(box_text)" "the question"
    qm_assert_eq question "$(qm_robot icon "$CAP")" "icon of the question"
}

# copies_left [FOLDER]: the temporary copies and self-removal scripts in the
# users' temporary folders, or in FOLDER.
copies_left() {
    local names=(\( -iname 'QMT*' -o -iname delself.bat \))
    if [ -z "${1:-}" ]; then
        temp_files "${names[@]}"
    elif [ -d "$1" ]; then
        find "$1" -maxdepth 1 "${names[@]}"
    else
        printf 'no folder %s\n' "$1"
    fi
}

# wait_copies_gone [FOLDER]: the copy and delself.bat remove themselves
# within seconds (from the users' temporary folders, or from FOLDER).
wait_copies_gone() {
    local n=0
    while [ -n "$(copies_left "${1:-}")" ]; do
        n=$((n + 1))
        [ $n -lt 200 ] || qm_fail "left in the temporary folder: $(copies_left "${1:-}" | tr '\n' ' ')"
        sleep 0.1
    done
}

# wait_gone PATH: the uninstaller's script removes the uninstaller and its
# folders within seconds of its process's end.
wait_gone() {
    local n=0
    while [ -e "$1" ]; do
        n=$((n + 1))
        [ $n -lt 100 ] || qm_fail "left after the removal: $(find "$1")"
        sleep 0.1
    done
}

# ---- a product file held open ----------------------------------------------------

# HeldTest's main.txt, which the holder keeps open, and the questions about it.
busy='C:\Program Files\Round Trip HeldTest\main.txt'
IN_USE="The file $busy 
is currently in use by another application.
Would you like to try deleting the file again, rather than 
initiating a reboot at the end of the uninstallation process?"
RESTART='To complete the deinstallation your computer must be restarted. 
Some files are in use and can be deleted during system reboot only. 

Restart the system now?'
PENDING='HKLM\System\CurrentControlSet\Control\Session Manager'

# hold_busy: the holder keeps main.txt open until $release exists.
hold_busy() {
    ready=$QM_TMP/ready release=$QM_TMP/release
    rm -f "$ready" "$release"
    qm_start holder "$QM_TOOLS/holder.exe" "$(qm_winpath "$ready")" "$(qm_winpath "$release")" "$busy"
    for _ in $(seq 1 200); do [ -f "$ready" ] && break; sleep 0.05; done
    qm_assert_file "$ready"
}

# scheduled: what waits for the next restart, in the registry and in wininit.ini.
scheduled() {
    local wininit
    wininit=$(qm_cdrive windows/wininit.ini)
    qm_reg_query "$PENDING" PendingFileRenameOperations || true
    [ ! -f "$wininit" ] || tr -d '\r' <"$wininit"
}
