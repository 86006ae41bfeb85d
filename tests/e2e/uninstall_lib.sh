# Helpers of the uninstaller tests: the Round Trip product (files in nested
# folders, two shortcuts, a registry value, the probe run at removal and,
# when asked for, four shared files), its silent installation, the installed
# uninstaller started up to its question, and the temporary copies it
# leaves in the temporary folder until they remove themselves.

# roundtrip_sources DIR SET KEY [shared]: the product "Round Trip KEY" in
# dialog set SET, with four shared files when asked for.
roundtrip_sources() {
    local d=$1 set=$2 key=$3 shared=${4:-} probe
    probe=$(qm_winpath "$QM_TOOLS/probe.exe")
    mkdir -p "$d/app/docs/deep"
    printf 'main file\r\n' >"$d/app/main.txt"
    printf 'manual\r\n' >"$d/app/docs/manual.txt"
    printf 'deep\r\n' >"$d/app/docs/deep/deep.txt"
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
    for f in a b c d; do printf 'shared %s\r\n' $f >"$d/shared/$f.dat"; done
    cat >>"$d/project.toml" <<TOML

[[files]]
source = "shared"
destination = "<CommonFiles>\\\\RoundTripShared"
shared = true
TOML
}

KEY_ENTRY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# install_product SET KEY [shared]: packaged and installed silently.
install_product() {
    roundtrip_sources "$QM_TMP/src$1" "$1" "$2" "${3:-}"
    qm_pack "$QM_TMP/src$1/project.toml" "$QM_TMP/setup$1.exe"
    install_silently "$QM_TMP/setup$1.exe"
    qm_assert_file "$(qm_cdrive "Program Files/Round Trip $2/uninstall.exe")"
    qm_reg_exists "$KEY_ENTRY\\$2" || qm_fail "no uninstall entry for $2"
}

# start_uninstaller KEY: the installed uninstaller and its question.
start_uninstaller() {
    CAP="$1 Uninstall"
    qm_start uninstall "C:\\Program Files\\Round Trip $1\\uninstall.exe"
    qm_robot wait "$CAP"
    qm_assert_eq "Are you sure you want to completely remove Round Trip $1?" "$(box_text)" "the question"
    qm_assert_eq question "$(qm_robot icon "$CAP")" "icon of the question"
}

# copies_left: the temporary copies and self-removal scripts in the temp folder.
copies_left() {
    local u
    for u in "$WINEPREFIX"/drive_c/users/*; do
        [ -d "$u/AppData/Local/Temp" ] &&
            find "$u/AppData/Local/Temp" -maxdepth 1 \( -iname 'QMT*' -o -iname delself.bat \)
    done
    return 0
}

# wait_copies_gone: the copy and delself.bat remove themselves within seconds.
wait_copies_gone() {
    local n=0
    while [ -n "$(copies_left)" ]; do
        n=$((n + 1))
        [ $n -lt 200 ] || qm_fail "left in the temporary folder: $(copies_left | tr '\n' ' ')"
        sleep 0.1
    done
}

