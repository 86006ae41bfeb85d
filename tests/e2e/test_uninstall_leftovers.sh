#!/bin/bash
# What the installation did not create stays behind in the uninstaller's
# tree. Files and folders a user added to the product's folder (one file
# read-only, one folder empty, one nested below another leftover folder)
# keep the dialog in its finish state: Finish, one root item for the
# product's folder, Select all and Delete shown, Delete disabled. The user
# opens the folders (the empty one has no expand button), checks the root
# (which checks all it holds) and unchecks one file (which unchecks the
# root); a closed folder unchecked takes what it holds with it, and the
# space bar on the selected item does what a click on its check box does.
# Delete asks, deletes the checked items and keeps the unchecked ones and
# the root; the read-only file answered No stays on disk but leaves the
# tree. Unchecking the last checked item disables Delete; Select all then
# Delete removes the folder from disk. Finish ends without the success
# message.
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
mkdir -p "$target/docs/mine" "$target/extra" "$target/empty"
printf 'a\r\n' >"$target/docs/mine/a.txt"
printf 'b\r\n' >"$target/docs/mine/b.txt"
printf 'x\r\n' >"$target/extra/x.txt"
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

# Each step: what the user does (check ITEM on|off with a click, space ITEM
# on|off with the space bar on the selected item, or expand ITEM [off]; ROOT
# is the root item), the tree after it, and whether Delete is then enabled.
steps=(
    "expand ROOT" "$R off
  docs off +
  empty off
  extra off +
  notes.txt off
  ro.txt off" no
    "expand docs" "$R off
  docs off
    mine off +
  empty off
  extra off +
  notes.txt off
  ro.txt off" no
    "expand mine" "$R off
  docs off
    mine off
      a.txt off
      b.txt off
  empty off
  extra off +
  notes.txt off
  ro.txt off" no
    # Checking the root checks all it holds; unchecking a file in it
    # unchecks the root again.
    "check ROOT on" "$R on
  docs on
    mine on
      a.txt on
      b.txt on
  empty on
  extra on +
  notes.txt on
  ro.txt on" yes
    "check notes.txt off" "$R off
  docs on
    mine on
      a.txt on
      b.txt on
  empty on
  extra on +
  notes.txt off
  ro.txt on" yes
    # A closed folder unchecked: what it holds, out of sight, is unchecked
    # with it, and so are the folders above it.
    "expand mine off" "$R off
  docs on
    mine on +
  empty on
  extra on +
  notes.txt off
  ro.txt on" yes
    "check mine off" "$R off
  docs off
    mine off +
  empty on
  extra on +
  notes.txt off
  ro.txt on" yes
    "expand mine" "$R off
  docs off
    mine off
      a.txt off
      b.txt off
  empty on
  extra on +
  notes.txt off
  ro.txt on" yes
    # The space bar carries the check down into a folder and up out of it.
    "space docs on" "$R off
  docs on
    mine on
      a.txt on
      b.txt on
  empty on
  extra on +
  notes.txt off
  ro.txt on" yes
    "space a.txt off" "$R off
  docs off
    mine off
      a.txt off
      b.txt on
  empty on
  extra on +
  notes.txt off
  ro.txt on" yes
    "space b.txt off" "$R off
  docs off
    mine off
      a.txt off
      b.txt off
  empty on
  extra on +
  notes.txt off
  ro.txt on" yes
)
# press_space ITEM on|off: selects the item, presses the space bar and waits
# for the item's own check box to turn.
press_space() {
    local n=0
    qm_robot select "$CAP" 1026 "$1"
    qm_robot key "$CAP" 1026 space
    until [ "$(qm_robot check "$CAP" 1026 "$1")" = "$2" ]; do
        n=$((n + 1))
        [ $n -lt 100 ] || qm_fail "the space bar did not turn $1 $2"
        sleep 0.05
    done
}
for ((i = 0; i < ${#steps[@]}; i += 3)); do
    read -r verb item state <<<"${steps[i]}"
    [ "$item" = ROOT ] && item=$R
    if [ "$verb" = space ]; then
        press_space "$item" "$state"
    else
        qm_robot "$verb" "$CAP" 1026 "$item" $state
    fi
    expect_tree "${steps[i + 1]}" "${steps[i + 2]}"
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
AFTER="$R off
  docs off
    mine off
      a.txt off
      b.txt off
  notes.txt off"
expect_tree "$AFTER" no
qm_assert_no_file "$target/extra"
qm_assert_no_file "$target/empty"
for f in ro.txt notes.txt docs/mine/a.txt docs/mine/b.txt; do qm_assert_file "$target/$f"; done

# Checking enables Delete; unchecking the last checked item disables it.
qm_robot check "$CAP" 1026 notes.txt on
qm_robot enabled "$CAP" 1011 yes
qm_robot check "$CAP" 1026 notes.txt off
expect_tree "$AFTER" no

qm_robot click "$CAP" 1010
expect_tree "$R on
  docs on
    mine on
      a.txt on
      b.txt on
  notes.txt on" yes
qm_robot click "$CAP" 1011
qm_robot click 'Confirm Operation' '&Yes'
expect_tree "" no
qm_assert_no_file "$target"

# Finish: no success message, the copy removes itself.
qm_robot click "$CAP" 1012
qm_assert_eq 0 "$(qm_finish uninstall 30)" "exit code after Finish"
wait_copies_gone
