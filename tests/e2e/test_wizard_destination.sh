#!/bin/bash
# The destination folder and Start Menu pages of the wizard, as a user meets
# them in a setup program made by quillpack: the figures of the page (space
# required, free space that follows a typed drive letter and stays for a
# drive that cannot be listed), the folder picker opened at the nearest
# existing folder with the product's folder name appended to the choice, a
# table of folders refused on Next (each message with its text and the error
# icon; the page stays with the typed text) and of folders accepted (the
# value comes back after Back), then the Start Menu page (groups already on
# the machine, a list choice copied into the edit, a typed group, the desktop
# option) and the installation that lands in the typed folder and group.
#
# Drives made for the test: S: a 1 MiB file system (too small), T: a 3 GiB
# one and H: a 4 TiB one (exact figures; 4 TiB is 2^32 KB, which a 32-bit
# count would show as 0 Kb), K: a folder nobody may read; C:\Locked is a folder
# where files and folders may not be added. For the last two the test runs
# in its own mount namespace without the right to override file modes.
set -eu
if [ -z "${QM_DESTINATION_ISOLATED:-}" ]; then
    export QM_DESTINATION_ISOLATED=1
    exec unshare --mount setpriv --bounding-set=-dac_override,-dac_read_search \
        --inh-caps=-dac_override,-dac_read_search "$0" "$@"
fi
. "$(dirname "$0")/../rig/lib.sh"

QM_TIMEOUT=300   # a whole walk through the wizard, also on a busy machine
qm_begin
CAPTION='Destination Test Wizard'   # the frame, on every page
BOX='Destination Test Setup'        # the message boxes
PRODUCT_DEFAULT='C:\Program Files\Destination Test'

# ---- the machine --------------------------------------------------------------

drives=$WINEPREFIX/dosdevices
mkdir -p "$QM_TMP/small" "$QM_TMP/big" "$QM_TMP/huge" "$QM_TMP/unreadable"
mount -t tmpfs -o size=1m tmpfs "$QM_TMP/small"
mount -t tmpfs -o size=3g tmpfs "$QM_TMP/big"
mount -t tmpfs -o size=4t tmpfs "$QM_TMP/huge"
chmod 000 "$QM_TMP/unreadable"
ln -s "$QM_TMP/small" "$drives/s:"
ln -s "$QM_TMP/big" "$drives/t:"
ln -s "$QM_TMP/huge" "$drives/h:"
ln -s "$QM_TMP/unreadable" "$drives/k:"
rm -f "$drives/m:"
locked=$(qm_cdrive 'Locked')
mkdir -p "$locked" "$(qm_cdrive 'Tools\Destination Test')"
chmod 555 "$locked"
# The rig's clean-up runs last, with the test's exit status.
trap 'rc=$?; set +e; chmod 755 "$locked" "$QM_TMP/unreadable"; umount -l "$QM_TMP/small" "$QM_TMP/big" "$QM_TMP/huge"
      (exit $rc); _qm_end' EXIT

# Start Menu groups already there: one for all users, one of the user, one
# in both places.
common=$(qm_cdrive 'ProgramData\Microsoft\Windows\Start Menu\Programs')
user_programs=$(printf '%s\n' "$WINEPREFIX"/drive_c/users/*/"AppData/Roaming/Microsoft/Windows/Start Menu/Programs" |
    grep -v /Public/ | head -1)
mkdir -p "$common/Common Group" "$common/Shared Group" "$user_programs/User Group" \
    "$user_programs/Shared Group"

# ---- the product ----------------------------------------------------------------

src=$QM_TMP/product
mkdir -p "$src/app"
head -c 2097152 /dev/zero >"$src/app/big.dat"   # 2048 KB required
printf 'read me\r\n' >"$src/app/readme.txt"
cat >"$src/project.toml" <<'TOML'
[product]
name = "Destination Test"
key = "DestinationTest"
install_path = "<ProgramFiles>\\Destination Test"
shortcuts_group = "Destination Test"

[pages]
welcome = false

[[files]]
source = "app"

[[shortcuts]]
name = "Read Me"
target = "%InstallPath%\\readme.txt"

[[shortcuts]]
name = "Read Me"
where = "desktop"
target = "%InstallPath%\\readme.txt"

[texts.en.pages.destination]
caption = "Destination Test Wizard"
[texts.en.pages.start_menu]
caption = "Destination Test Wizard"
[texts.en.pages.ready]
caption = "Destination Test Wizard"
[texts.en.pages.installing]
caption = "Destination Test Wizard"
[texts.en.pages.finish]
caption = "Destination Test Wizard"
TOML
qm_pack "$src/project.toml" "$QM_TMP/setup.exe"

shot() {
    qm_screenshot "$QM_SHOTS/wizard_destination_$1.png"
    qm_assert_png "$QM_SHOTS/wizard_destination_$1.png"
}
folder() { qm_robot text "$CAPTION" 1018; }
# expect_text ID TEXT WHAT: the frame's control shows TEXT once the click the
# robot posted has been handled.
expect_text() {
    local n=0 got
    while :; do
        got=$(qm_robot text "$CAPTION" "$1") || exit 1
        [ "$got" != "$2" ] || return 0
        n=$((n + 1))
        [ $n -lt 50 ] || qm_fail "$3: expected \"$2\", got \"$got\""
        sleep 0.1
    done
}
free_figure() { qm_robot text "$CAPTION" 1008; }
free_label() { qm_robot text "$CAPTION" 1006; }
on_destination_page() { qm_robot -t 3000 list "$CAPTION" | awk -F '\t' '$1 == 1013' | grep -q .; }

# install_and_finish: from the Start Menu page through the ready and
# installing pages to the finish page, whose Finish ends the wizard.
install_and_finish() {
    local n=0
    qm_robot click "$CAPTION" 1011   # ready
    qm_robot click "$CAPTION" 1011   # install
    until qm_robot list "$CAPTION" | awk -F '\t' '$1 == 1012 && $3 ~ /Finish/' | grep -q .; do
        n=$((n + 1))
        [ $n -lt 300 ] || qm_fail "no finish page"
        sleep 0.2
    done
    qm_robot click "$CAPTION" 1012
    qm_assert_eq 0 "$(qm_finish setup 30)" "exit code of the setup program"
}

qm_start setup "$QM_TMP/setup.exe"
qm_robot wait "$CAPTION"

# ---- figures ----------------------------------------------------------------------

qm_log "case: the page's first figures"
qm_assert_eq "$PRODUCT_DEFAULT" "$(folder)" "folder at start"
qm_assert_eq '2048 Kb' "$(qm_robot text "$CAPTION" 1007)" "space required"
qm_assert_eq 'Space available on drive C:' "$(free_label)" "free-space label at start"
c_free=$(free_figure)
case $c_free in *' Mb' | *' Kb') ;; *) qm_fail "free space of C: reads \"$c_free\"" ;; esac

# typed folder | drive in the label | figure (a pattern); no drive: both kept
while IFS='|' read -r typed drive figure; do
    qm_log "case: typed $typed"
    before_label=$(free_label)
    before_figure=$(free_figure)
    qm_robot type "$CAPTION" 1018 "$typed"
    if [ -n "$drive" ]; then
        qm_assert_eq "Space available on drive $drive:" "$(free_label)" "label after $typed"
        got=$(free_figure)
        case $got in $figure) ;; *) qm_fail "free space after $typed: \"$got\", not $figure" ;; esac
    else
        qm_assert_eq "$before_label" "$(free_label)" "label kept after $typed"
        qm_assert_eq "$before_figure" "$(free_figure)" "figure kept after $typed"
    fi
done <<'CASES'
t:\Apps|T|3072 Mb
H:\Apps|H|4194304 Mb
S:\Apps\Deep Folder|S|1024 Kb
M:\Apps||
5:\Apps||
K:\Apps||
T:|T|3072 Mb
C:\Program Files\Some Folder|C|[1-9]*[0-9] [MK]b
CASES
qm_robot type "$CAPTION" 1018 'T:\Apps'
shot typed_drive

# ---- the folder picker -----------------------------------------------------------

# typed folder | what the edit holds after OK in the picker
while IFS='|' read -r typed chosen; do
    qm_log "case: browse from $typed"
    qm_robot type "$CAPTION" 1018 "$typed"
    qm_robot click "$CAPTION" 1013
    qm_robot wait 'Browse for Folder'
    [ -n "${picked:-}" ] || { shot picker; picked=1; }
    qm_robot click 'Browse for Folder' OK
    qm_robot gone 'Browse for Folder' 5000
    expect_text 1018 "$chosen" "folder after browsing from $typed"
done <<'CASES'
C:\Program Files\Nowhere\Deeper|C:\Program Files\Destination Test
C:\Tools\Destination Test\New|C:\Tools\Destination Test
CASES

# ---- folders refused on Next ------------------------------------------------------

# typed folder | message text
while IFS='|' read -r typed text; do
    qm_log "case: refused $typed"
    qm_robot type "$CAPTION" 1018 "$typed"
    qm_robot click "$CAPTION" 1011
    qm_robot wait "$BOX"
    qm_assert_eq "$text" "$(qm_robot text "$BOX" 65535)" "message for $typed"
    qm_assert_eq error "$(qm_robot icon "$BOX")" "icon for $typed"
    [ -n "${refused:-}" ] || { shot refused; refused=1; }
    qm_robot click "$BOX" OK
    qm_robot gone "$BOX" 5000
    on_destination_page || qm_fail "the page did not stay after $typed"
    qm_assert_eq "$typed" "$(folder)" "typed text kept after $typed"
done <<'CASES'
C:/Destination Test|The installation folder is not a valid path.
Destination Test|The installation folder is not a valid path.
C:\Dest?|The installation folder is not a valid path.
\\\Server\Share|The installation folder is not a valid path.
M:\Destination Test|The destination drive does not exist.
\\nohost\share\Destination Test|The destination drive does not exist.
K:\Destination Test|You do not have access to the destination drive.
S:\Destination Test|There is not enough free space on the destination drive.
C:\Locked|You do not have the right to create files in the folder C:\Locked.
C:\Locked\New Product|You do not have the right to create folders in C:\Locked.
CASES

# ---- folders accepted ---------------------------------------------------------------

# typed folder | shown again after Back
while IFS='|' read -r typed again; do
    qm_log "case: accepted $typed"
    qm_robot type "$CAPTION" 1018 "$typed"
    qm_robot click "$CAPTION" 1011
    qm_robot text "$CAPTION" 1019 >/dev/null   # the Start Menu page's list
    qm_robot click "$CAPTION" 1010
    qm_robot text "$CAPTION" 1013 >/dev/null
    expect_text 1018 "$again" "folder after Back for $typed"
done <<'CASES'
C:|C:
C:\|C:
T:\New Folder\Deeper|T:\New Folder\Deeper
C:\Program Files\My Product Folder\Sub Folder\|C:\Program Files\My Product Folder\Sub Folder
CASES

# ---- Start Menu page ------------------------------------------------------------------

qm_log "case: Start Menu page"
qm_robot click "$CAPTION" 1011
qm_assert_eq 'Destination Test' "$(qm_robot text "$CAPTION" 1018)" "group at start"
for group in 'User Group' 'Common Group' 'Shared Group'; do
    qm_robot select "$CAPTION" 1019 "$group"
    expect_text 1018 "$group" "group picked from the list"
done
qm_robot type "$CAPTION" 1018 'My Typed Group'
# The desktop option stays as the script checked it: the shortcut is made.
shot start_menu
install_and_finish

# ---- what was installed -----------------------------------------------------------------

target=$(qm_cdrive 'Program Files\My Product Folder\Sub Folder')
qm_assert_file "$target/readme.txt"
qm_assert_file "$target/big.dat"
qm_assert_file "$user_programs/My Typed Group/Read Me.lnk"
desktop=$(dirname "$user_programs")
desktop=${desktop%/AppData/*}/Desktop
qm_assert_file "$desktop/Read Me.lnk"
qm_assert_no_file "$(qm_cdrive 'Program Files\Destination Test')"
log=$(ls "$target"/*.log 2>/dev/null | head -1)
[ -n "$log" ] || qm_fail "no installation log in $target"
qm_assert_contains "$(tr -d '\r' <"$log")" 'My Product Folder\Sub Folder\readme.txt' "final log"
qm_assert_contains "$(tr -d '\r' <"$log")" 'My Typed Group\Read Me.lnk' "final log"

# ---- the second dialog set ------------------------------------------------------------

# One editable combo box holds the group; the desktop option, now cleared,
# keeps the desktop shortcut from being made.
rm -f "$desktop/Read Me.lnk"
printf '\n[appearance]\ndialog_set = 2\n' >>"$src/project.toml"
qm_pack "$src/project.toml" "$QM_TMP/setup2.exe"
qm_start setup "$QM_TMP/setup2.exe"
qm_log "case: second set, destination page"
qm_robot wait "$CAPTION"
qm_assert_eq '2048 Kb' "$(qm_robot text "$CAPTION" 1007)" "second set: space required"
qm_robot type "$CAPTION" 1018 'S:\Second'
qm_assert_eq '1024 Kb' "$(free_figure)" "second set: free space of S:"
qm_robot click "$CAPTION" 1011
qm_robot wait "$BOX"
qm_assert_eq 'There is not enough free space on the destination drive.' \
    "$(qm_robot text "$BOX" 65535)" "second set: message"
qm_robot click "$BOX" OK
qm_robot gone "$BOX" 5000
qm_robot type "$CAPTION" 1018 'C:\Second Set'
qm_robot click "$CAPTION" 1011
qm_log "case: second set, Start Menu page"
expect_text 1021 'Destination Test' "second set: group at start"
qm_robot select "$CAPTION" 1021 'User Group'
expect_text 1021 'User Group' "second set: group picked from the list"
qm_robot type "$CAPTION" 1021 'Second Group'
# By caption: the second set's frame has a control 1004 of its own.
qm_robot click "$CAPTION" 'Create shortcuts on the desktop'
shot start_menu_second_set
install_and_finish
qm_assert_file "$(qm_cdrive 'Second Set\readme.txt')"
qm_assert_file "$user_programs/Second Group/Read Me.lnk"
qm_assert_no_file "$desktop/Read Me.lnk"
