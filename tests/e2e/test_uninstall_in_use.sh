#!/bin/bash
# A product file held open by another program while the uninstaller removes
# the product: after two seconds of attempts the in-use question ("Deleting
# File"); Yes tries again and asks again, No gives up. The folder that still
# holds the file is left over, so the dialog waits in its finish state,
# where that folder opens empty, since the file goes at the restart;
# Finish then schedules the file for deletion at the next restart before it
# asks the restart question, so the file is scheduled even though the
# answer is No, and the restart removes it. Cancelled after such a file,
# the removal schedules nothing for the restart and ends without a word.
# (Yes to the restart question: test_uninstall_restart.sh.)
set -eu
QM_TIMEOUT=180
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/wizard_lib.sh"
. "$(dirname "$0")/silent_lib.sh"
. "$(dirname "$0")/uninstall_lib.sh"

qm_begin
export QM_PROBE_LOG='C:\probe.log'
target=$(qm_cdrive 'Program Files/Round Trip HeldTest')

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
# More than the one line that may have been under way must go.
n=0
while [ "$(bulk_left)" -ge $((paused - 1)) ]; do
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
