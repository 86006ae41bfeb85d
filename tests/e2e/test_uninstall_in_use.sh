#!/bin/bash
# A product file held open by another program while the uninstaller removes
# the product: after two seconds of attempts the in-use question ("Deleting
# File"); Yes tries again and asks again, No gives up. The folder that still
# holds the file is left over, so the dialog waits in its finish state,
# where that folder opens empty, since the file goes at the restart;
# Finish then schedules the file for deletion at the next restart before it
# asks the restart question, so the file is scheduled even though the
# answer is No, and the restart removes it. Answered Yes, the restart
# question has the system restart at once, which removes the file too, on
# the NT family as when posing as Windows 98; a user who may not shut the
# system down is told that the restart failed. Cancelled after such a file,
# the removal schedules nothing for the restart and ends without a word.
set -eu
QM_TIMEOUT=180
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/wizard_lib.sh"
. "$(dirname "$0")/silent_lib.sh"
. "$(dirname "$0")/uninstall_lib.sh"

qm_begin
export QM_PROBE_LOG='C:\probe.log'
target=$(qm_cdrive 'Program Files/Round Trip HeldTest')
busy='C:\Program Files\Round Trip HeldTest\main.txt'
IN_USE="The file $busy 
is currently in use by another application.
Would you like to try deleting the file again, rather than 
initiating a reboot at the end of the uninstallation process?"
RESTART='To complete the deinstallation your computer must be restarted. 
Some files are in use and can be deleted during system reboot only. 

Restart the system now?'

ready=$QM_TMP/ready release=$QM_TMP/release
PENDING='HKLM\System\CurrentControlSet\Control\Session Manager'
wininit=$(qm_cdrive windows/wininit.ini)

# hold_busy: the holder keeps main.txt open until $release exists.
hold_busy() {
    rm -f "$ready" "$release"
    qm_start holder "$QM_TOOLS/holder.exe" "$(qm_winpath "$ready")" "$(qm_winpath "$release")" "$busy"
    for _ in $(seq 1 200); do [ -f "$ready" ] && break; sleep 0.05; done
    qm_assert_file "$ready"
}

# scheduled: what waits for the next restart, in the registry and in wininit.ini.
scheduled() {
    qm_reg_query "$PENDING" PendingFileRenameOperations || true
    [ ! -f "$wininit" ] || tr -d '\r' <"$wininit"
}

# ---- Cancel after a held file ----------------------------------------------------
# Thousands of small files make the removal last. The held file answered No
# would go at the restart; then the close box asks whether to quit, No lets
# the removal go on, and Cancel with Yes stops it: what is gone stays gone,
# the rest stays, nothing waits for the restart, and no question or message
# follows; the temporary copy still removes itself.
BULK=3000
QUIT_QUESTION='The uninstall procedure is not complete. 
If you quit now, the program will not be uninstalled properly. 

Are you sure you want to quit?'
install_product 1 HeldTest "" $BULK
bulk_left() { find "$target/bulk" -type f | wc -l; }
qm_assert_eq $BULK "$(bulk_left)" "files installed"
before=$(scheduled)
hold_busy
start_uninstaller HeldTest
qm_robot click "$CAP" '&Yes'
qm_robot -t 30000 expect 'Deleting File' 65535 "$IN_USE"
qm_robot click 'Deleting File' '&No'
qm_robot close "$CAP"
qm_robot expect "$CAP" 65535 "$QUIT_QUESTION"
qm_assert_eq warning "$(qm_robot icon "$CAP")" "icon of the quit question"
shot uninstall1-quit-question
paused=$(bulk_left)
qm_robot click "$CAP" '&No'
n=0
while [ "$(bulk_left)" -ge "$paused" ]; do
    n=$((n + 1))
    [ $n -lt 200 ] || qm_fail "the removal did not go on after No"
    sleep 0.05
done
qm_robot click "$CAP" 1012
qm_robot expect "$CAP" 65535 "$QUIT_QUESTION"
paused=$(bulk_left)
qm_robot click "$CAP" '&Yes'
wait_copies_gone
qm_assert_eq "" "$(qm_robot windows)" "windows after the cancel"
# The line under way when the question came may still have been finished.
left=$(bulk_left)
[ "$left" -gt 0 ] && [ "$left" -le "$paused" ] && [ "$left" -ge $((paused - 1)) ] ||
    qm_fail "$left files left after the cancel, $paused when it was asked"
qm_assert_file "$target/main.txt"
qm_assert_eq "$before" "$(scheduled)" "scheduled for the restart after the cancel"
: >"$release"
qm_finish holder >/dev/null
rm -rf "$target"

# ---- In use: the question, then the restart question -----------------------------
install_product 1 HeldTest
hold_busy

start_uninstaller HeldTest
qm_robot click "$CAP" '&Yes'
qm_robot -t 30000 expect 'Deleting File' 65535 "$IN_USE"
qm_assert_eq warning "$(qm_robot icon 'Deleting File')" "icon of the in-use question"
qm_robot click 'Deleting File' '&Yes'
# The question closes while the file is tried again for two seconds.
qm_robot gone 'Deleting File'
qm_robot -t 30000 expect 'Deleting File' 65535 "$IN_USE"
qm_robot click 'Deleting File' '&No'
qm_robot expect "$CAP" 1012 Finish
qm_robot expect "$CAP" 1001 'Uninstall Completed'
qm_robot expect "$CAP" 1002 'Round Trip HeldTest has been succesfully removed from your computer.'
qm_assert_contains "$(qm_robot text "$CAP" 1003)" 'Some folders contain files which were not created by this installation' \
    "leftover message"
shot uninstall1-finish
# The folder holds only the file that goes at the next restart: it opens,
# but shows nothing.
root='C:\Program Files\Round Trip HeldTest'
qm_assert_eq "$root off +" "$(qm_robot tree "$CAP" 1026)" "leftover tree"
qm_robot expand "$CAP" 1026 "$root"
qm_assert_eq "$root off" "$(qm_robot tree "$CAP" 1026)" "leftover folder opened"
qm_robot click "$CAP" 1012
qm_robot expect "$CAP" 65535 "$RESTART"
qm_assert_eq question "$(qm_robot icon "$CAP")" "icon of the restart question"
qm_robot click "$CAP" '&No'
wait_copies_gone
pending=$(qm_reg_query "$PENDING" PendingFileRenameOperations)
qm_assert_contains "$pending" "$busy" "deletion of the held file at restart"
qm_assert_file "$target/main.txt"
qm_assert_no_file "$target/docs"

: >"$release"
qm_finish holder >/dev/null
qm_wine wineboot -r
qm_assert_no_file "$target/main.txt"

# ---- Yes to the restart question -------------------------------------------------
# The same removal; the holder lets go before the answer, and only the
# restart can then delete the file scheduled for it. Per row: the Windows
# the prefix poses as, who runs the uninstaller, and what Yes brings: the
# restart, which deletes the file (pending renames on the NT family,
# wininit.ini on Windows 98), or, for a user without the shutdown privilege,
# the message that the restart failed; the file then goes at the restart
# the user makes. Windows 98 knows no such privilege and restarts.
RESTART_FAILED='The computer could not be restarted. Please restart it yourself.'
while read -r version user outcome; do
    qm_log "restart on $version, $user user"
    install_product 1 HeldTest
    hold_busy
    qm_reg_add 'HKCU\Software\Wine' Version REG_SZ "$version"
    start_uninstaller HeldTest "$user"
    qm_robot click "$CAP" '&Yes'
    qm_robot -t 30000 expect 'Deleting File' 65535 "$IN_USE"
    qm_robot click 'Deleting File' '&No'
    qm_robot expect "$CAP" 1012 Finish
    qm_robot click "$CAP" 1012
    qm_robot expect "$CAP" 65535 "$RESTART"
    case $version in
        win98) grep -qi '^NUL=.*main\.txt$' <<<"$(scheduled)" || qm_fail "$version: not in wininit.ini: $(scheduled)" ;;
        *) qm_assert_contains "$(qm_reg_query "$PENDING" PendingFileRenameOperations)" "$busy" "$version: scheduled" ;;
    esac
    : >"$release"
    qm_finish holder >/dev/null
    qm_robot click "$CAP" '&Yes'
    if [ "$outcome" = refused ]; then
        qm_robot expect "$CAP" 65535 "$RESTART_FAILED"
        qm_assert_eq error "$(qm_robot icon "$CAP")" "$version: icon of the restart failure"
        shot uninstall-restart-failed
        qm_robot click "$CAP" OK
        wait_copies_gone
        qm_assert_file "$target/main.txt"
        qm_wine wineboot -r
    fi
    n=0
    while [ -e "$target/main.txt" ]; do
        n=$((n + 1))
        [ $n -lt 300 ] || qm_fail "$version: the restart did not remove the held file"
        sleep 0.1
    done
    qm_robot gone "$CAP"
    qm_reg_delete 'HKCU\Software\Wine' Version
done <<'TABLE'
win7 unprivileged refused
win98 unprivileged restarts
win98 privileged restarts
win7 privileged restarts
TABLE

