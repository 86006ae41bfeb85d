#!/bin/bash
# What the installation did not create stays behind in the uninstaller's
# tree. Files and folders a user added to the product's folder (one of them
# read-only, one folder nested below another leftover folder) keep the
# dialog in its finish state: Finish, one root item for the product's
# folder, Select all and Delete shown, Delete disabled. The user opens the
# folders, checks the root (which checks all it holds) and unchecks one
# file (which unchecks the root); Delete asks, deletes the checked items
# and keeps the unchecked file and the root; the read-only file answered No
# stays on disk but leaves the tree. Unchecking the last checked item
# disables Delete; Select all then Delete removes the folder from disk.
# Finish ends without the success message.
set -eu
QM_TIMEOUT=180
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/wizard_lib.sh"
. "$(dirname "$0")/silent_lib.sh"
. "$(dirname "$0")/uninstall_lib.sh"

qm_begin
export QM_PROBE_LOG='C:\probe.log'
install_product 1 LeftOne
target=$(qm_cdrive 'Program Files/Round Trip LeftOne')
R='C:\Program Files\Round Trip LeftOne'
mkdir -p "$target/docs/mine"
printf 'mine\r\n' >"$target/docs/mine/a.txt"
printf 'notes\r\n' >"$target/notes.txt"
printf 'kept\r\n' >"$target/ro.txt"
chmod a-w "$target/ro.txt"

start_uninstaller LeftOne
qm_robot click "$CAP" '&Yes'
qm_robot -t 30000 expect "$CAP" 1012 Finish
qm_assert_eq "yes yes yes no" "$(qm_robot visible "$CAP" 1026) $(qm_robot visible "$CAP" 1010) \
$(qm_robot visible "$CAP" 1011) $(qm_robot enabled "$CAP" 1011)" "tree, Select all, Delete shown; Delete disabled"

# expect_tree TEXT DELETE: the tree's items and whether Delete is enabled.
expect_tree() {
    qm_robot enabled "$CAP" 1011 "$2"
    qm_assert_eq "$1" "$(qm_robot tree "$CAP" 1026)" "tree items"
}
# The folder and its nested leftover folder docs: one root item.
expect_tree "$R off +" no
qm_robot expand "$CAP" 1026 "$R"
qm_robot expand "$CAP" 1026 docs
expect_tree "$R off
  docs off
    mine off +
  notes.txt off
  ro.txt off" no

# Each step: the item, the state it is clicked into, the tree after it, and
# whether Delete is then enabled.
steps=(
    "$R" on "$R on
  docs on
    mine on +
  notes.txt on
  ro.txt on" yes
    notes.txt off "$R off
  docs on
    mine on +
  notes.txt off
  ro.txt on" yes
)
for ((i = 0; i < ${#steps[@]}; i += 4)); do
    qm_robot check "$CAP" 1026 "${steps[i]}" "${steps[i + 1]}"
    expect_tree "${steps[i + 2]}" "${steps[i + 3]}"
done

CONFIRM='Are you sure you want to delete all selected files and folders?'
READ_ONLY="The file $R\\ro.txt 
is a read-only file. Delete anyway?"
qm_robot click "$CAP" 1011
qm_robot expect 'Confirm Operation' 65535 "$CONFIRM"
qm_assert_eq question "$(qm_robot icon 'Confirm Operation')" "icon of the delete question"
qm_robot click 'Confirm Operation' '&Yes'
qm_robot expect 'Deleting File' 65535 "$READ_ONLY"
qm_assert_eq warning "$(qm_robot icon 'Deleting File')" "icon of the read-only question"
qm_robot click 'Deleting File' '&No'
expect_tree "$R off
  notes.txt off" no
qm_assert_no_file "$target/docs"
qm_assert_file "$target/ro.txt"
qm_assert_file "$target/notes.txt"

# Checking enables Delete; unchecking the last checked item disables it.
qm_robot check "$CAP" 1026 notes.txt on
qm_robot enabled "$CAP" 1011 yes
qm_robot check "$CAP" 1026 notes.txt off
expect_tree "$R off
  notes.txt off" no

qm_robot click "$CAP" 1010
expect_tree "$R on
  notes.txt on" yes
qm_robot click "$CAP" 1011
qm_robot click 'Confirm Operation' '&Yes'
expect_tree "" no
qm_assert_no_file "$target"

# Finish: no success message, the copy removes itself.
qm_robot click "$CAP" 1012
qm_assert_eq 0 "$(qm_finish uninstall 30)" "exit code after Finish"
wait_copies_gone
