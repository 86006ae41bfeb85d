#!/bin/bash
# A product file held open by another program while the uninstaller removes
# the product: after two seconds of attempts the in-use question ("Deleting
# File"); Yes tries again and asks again, No gives up. The folder that still
# holds the file is left over, so the dialog waits in its finish state,
# where that folder opens empty, since the file goes at the restart;
# Finish then schedules the file for deletion at the next restart before it
# asks the restart question, so the file is scheduled even though the
# answer is No, and the restart removes it. Answered Yes, the restart
# question has the system restart at once, which removes the file too.
set -eu
QM_TIMEOUT=180
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/wizard_lib.sh"
. "$(dirname "$0")/silent_lib.sh"
. "$(dirname "$0")/uninstall_lib.sh"

qm_begin
export QM_PROBE_LOG='C:\probe.log'
install_product 1 HeldTest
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
qm_start holder "$QM_TOOLS/holder.exe" "$(qm_winpath "$ready")" "$(qm_winpath "$release")" "$busy"
for _ in $(seq 1 200); do [ -f "$ready" ] && break; sleep 0.05; done
qm_assert_file "$ready"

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
pending=$(qm_reg_query 'HKLM\System\CurrentControlSet\Control\Session Manager' PendingFileRenameOperations)
qm_assert_contains "$pending" "$busy" "deletion of the held file at restart"
qm_assert_file "$target/main.txt"
qm_assert_no_file "$target/docs"

: >"$release"
qm_finish holder >/dev/null
qm_wine wineboot -r
qm_assert_no_file "$target/main.txt"

# ---- Yes to the restart question -------------------------------------------------
# The same removal; the holder lets go before the answer, and only the
# restart can then delete the file scheduled for it.
install_product 1 HeldTest
rm -f "$ready" "$release"
qm_start holder "$QM_TOOLS/holder.exe" "$(qm_winpath "$ready")" "$(qm_winpath "$release")" "$busy"
for _ in $(seq 1 200); do [ -f "$ready" ] && break; sleep 0.05; done
qm_assert_file "$ready"
start_uninstaller HeldTest
qm_robot click "$CAP" '&Yes'
qm_robot -t 30000 expect 'Deleting File' 65535 "$IN_USE"
qm_robot click 'Deleting File' '&No'
qm_robot expect "$CAP" 1012 Finish
qm_robot click "$CAP" 1012
qm_robot expect "$CAP" 65535 "$RESTART"
: >"$release"
qm_finish holder >/dev/null
qm_robot click "$CAP" '&Yes'
n=0
while [ -e "$target/main.txt" ]; do
    n=$((n + 1))
    [ $n -lt 300 ] || qm_fail "the restart did not remove the held file"
    sleep 0.1
done
qm_robot gone "$CAP"
