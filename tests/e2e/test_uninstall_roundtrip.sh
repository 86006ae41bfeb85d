#!/bin/bash
# The installed uninstaller as its user meets it, in both dialog sets. The
# product (files in nested folders, a Start Menu and a desktop shortcut,
# registry values, a program run at removal) is installed silently. Its
# uninstaller asks "Are you sure ...?" under the caption "<key> Uninstall":
# No removes nothing and starts no temporary copy; Yes hands over to a copy
# in the temporary folder, whose dialog shows the removal (held on the
# screen by the program run at removal, to photograph it) and ends by
# itself; the success message follows, the product's files, shortcuts,
# values and uninstall entry are gone, the machine's files and registry are
# as before the installation, and the copy and its delself.bat remove
# themselves. Renamed, the uninstaller no longer finds its log and starts as
# a setup program. A file the user added to the product's folder keeps the
# second set's dialog open in its finish state: "Uninstall Completed", the
# leftover message, Finish; Finish then ends it without the success
# message. Shared files are asked about, the close box and Esc answer No.
# A cancelled removal run from a temporary folder whose path has spaces
# still leaves that folder empty.
set -eu
QM_TIMEOUT=180
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/wizard_lib.sh"
. "$(dirname "$0")/silent_lib.sh"
. "$(dirname "$0")/uninstall_lib.sh"

qm_begin
export QM_PROBE_LOG='C:\probe.log' QM_PROBE_GATE='C:\gate'
gate=$(qm_cdrive gate)

# ---- first set: No removes nothing ----------------------------------------------
# Start-up itself creates the shell folders the prefix lacks: a run of the
# plain program (no package; it only says so) makes them before the snapshot.
qm_start plain "$QM_EXE"
qm_robot wait Quillmount
qm_robot click Quillmount OK
qm_finish plain >/dev/null
snapshot_files "$QM_TMP/before.txt"

# The whole machine before the installation and after the removal: every
# file and folder of drive C (sizes of files, modes of all) and the whole
# registry. What may differ, and why:
#   probe.log, gate: the test's own files (the probe run at removal logs).
DRIVE_NOISE='^\./(probe\.log|gate) '
# In the registry nothing may differ: Wine changes no key by itself while
# the test runs, and the removal must undo every key and value.
REGISTRY_NOISE='^$'
snapshot_drive "$QM_TMP/drive-before.txt"
snapshot_registry "$QM_TMP/registry-before.txt"
install_product 1 RoundTripOne
target=$(qm_cdrive 'Program Files/Round Trip RoundTripOne')
programs=$(user_shell_dir programs)
desktop=$(user_shell_dir desktop)
snapshot_files "$QM_TMP/installed.txt"
# Renamed, the uninstaller looks for a log of its new name, finds none and
# starts as the setup program it is, which carries no package.
mv "$target/uninstall.exe" "$target/Remove Round Trip.exe"
qm_start renamed 'C:\Program Files\Round Trip RoundTripOne\Remove Round Trip.exe'
qm_robot expect Quillmount 65535 'This setup program carries no setup package.'
qm_robot click Quillmount OK
qm_assert_eq 4 "$(qm_finish renamed 30)" "exit code of the renamed uninstaller"
mv "$target/Remove Round Trip.exe" "$target/uninstall.exe"
start_uninstaller RoundTripOne
qm_robot click "$CAP" '&No'
qm_assert_eq 1 "$(qm_finish uninstall 30)" "exit code after No"
snapshot_files "$QM_TMP/after-no.txt"
assert_same "$QM_TMP/installed.txt" "$QM_TMP/after-no.txt" "the renamed uninstaller or No changed files"
qm_assert_eq "" "$(copies_left)" "temporary copies after No"
qm_assert_no_file "$(qm_cdrive probe.log)"

# ---- first set: a temporary folder that cannot take the copy -----------------
# The user learns why nothing happens, and nothing is removed.
# start_with_temp FOLDER: the uninstaller started while the user's TEMP and
# TMP name FOLDER; the user's environment is then put back as it was, types
# included.
start_with_temp() {
    wine reg export 'HKCU\Environment' "$QM_TMP/environment.reg" /y >"$QM_TMP/reg.out" 2>&1 </dev/null ||
        qm_fail "cannot save the user's environment: $(cat "$QM_TMP/reg.out")"
    for v in TEMP TMP; do qm_reg_add 'HKCU\Environment' $v REG_SZ "$1"; done
    start_uninstaller RoundTripOne
    wine reg import "$QM_TMP/environment.reg" >"$QM_TMP/reg.out" 2>&1 </dev/null ||
        qm_fail "cannot restore the user's environment: $(cat "$QM_TMP/reg.out")"
}
start_with_temp 'C:\no-such-temp'
qm_robot click "$CAP" '&Yes'
n=0
until box_text | grep -qF 'The uninstaller could not be copied to the temporary folder C:\no-such-temp.'; do
    n=$((n + 1))
    [ $n -lt 100 ] || qm_fail "no copy failure message; last box: $(box_text)"
    sleep 0.1
done
qm_assert_eq error "$(qm_robot icon "$CAP")" "icon of the copy failure"
qm_robot click "$CAP" OK
qm_assert_eq 4 "$(qm_finish uninstall 30)" "exit code after the copy failure"
qm_assert_file "$target/main.txt"

# ---- first set: Cancel, then Yes, stops the removal -----------------------------
# The temporary folder's path has spaces; the copy and its delself.bat
# leave it empty all the same.
QUIT_QUESTION='The uninstall procedure is not complete. 
If you quit now, the program will not be uninstalled properly. 

Are you sure you want to quit?'
# ask_quit HOW: Cancel by the button, by Esc, by Enter or by the close box
# while the removal runs.
ask_quit() {
    case $1 in
        esc | enter) qm_robot key "$CAP" - "$1" ;;
        close) qm_robot close "$CAP" ;;
        *) qm_robot click "$CAP" 1012 ;;
    esac
    qm_robot expect "$CAP" 65535 "$QUIT_QUESTION"
    qm_assert_eq warning "$(qm_robot icon "$CAP")" "icon of the quit question"
}
spaced=$(qm_cdrive 'Temp With Spaces')
mkdir "$spaced"
start_with_temp 'C:\Temp With Spaces'
qm_robot click "$CAP" '&Yes'
qm_robot expect "$CAP" 1003 'Deleting registry keys...'
[ -n "$(copies_left "$spaced")" ] || qm_fail "no temporary copy in $spaced"
ask_quit button
qm_robot click "$CAP" '&Yes'
touch "$gate"
# The worker stops at its next line: no message, the files stay.
wait_copies_gone "$spaced"
rmdir "$spaced"
qm_robot gone "$CAP"
qm_assert_file "$target/main.txt"
qm_assert_file "$target/uninstall.exe"
probe_wait removal-RoundTripOne
rm -f "$gate" "$(qm_cdrive probe.log)"

# ---- first set: Yes removes everything ----------------------------------------
start_uninstaller RoundTripOne
qm_robot click "$CAP" '&Yes'
# The copy's dialog, held by the program run at removal; a line's status
# shows once it is done, so the line before it (the registry key) shows.
qm_robot expect "$CAP" 1001 'Application Removal'
qm_robot expect "$CAP" 1002 'Please wait while the Round Trip RoundTripOne is removed from your computer.'
qm_robot expect "$CAP" 1003 'Deleting registry keys...'
qm_assert_eq Cancel "$(qm_robot text "$CAP" 1012)" "button while removing"
qm_assert_eq no "$(qm_robot visible "$CAP" 1026)" "leftover tree while removing"
shot uninstall1-progress
touch "$gate"
# The probe logs once its gate opened: the removal waited for it.
probe_wait removal-RoundTripOne
qm_assert_contains "$(tr -d '\r' <"$(qm_cdrive probe.log)")" released "the probe's wait"
qm_robot expect "$CAP" 65535 'Round Trip RoundTripOne has been succesfully removed from your computer.'
qm_robot click "$CAP" OK
qm_assert_eq 0 "$(qm_finish uninstall 30)" "exit code of the installed uninstaller"
qm_assert_no_file "$target"
qm_assert_no_file "$programs/Round Trip RoundTripOne"
qm_assert_no_file "$desktop/Round Trip RoundTripOne.lnk"
qm_reg_exists 'HKCU\Software\RoundTrip\RoundTripOne' && qm_fail "registry key left"
qm_reg_exists "$KEY_ENTRY\\RoundTripOne" && qm_fail "uninstall entry left"
wait_copies_gone
snapshot_files "$QM_TMP/after.txt"
# The probe's own log is the one file the removal adds.
grep -v -e '^\./probe\.log ' -e '^\./gate ' "$QM_TMP/after.txt" >"$QM_TMP/after-clean.txt" || true
assert_same "$QM_TMP/before.txt" "$QM_TMP/after-clean.txt" "files differ from before the installation"
snapshot_drive "$QM_TMP/drive-after.txt"
assert_same "$QM_TMP/drive-before.txt" "$QM_TMP/drive-after.txt" "drive C differs from before the installation"
snapshot_registry "$QM_TMP/registry-after.txt"
assert_same "$QM_TMP/registry-before.txt" "$QM_TMP/registry-after.txt" "the registry differs from before the installation"
rm -f "$gate" "$(qm_cdrive probe.log)"

# ---- second set: a user's file stays, the finish state --------------------------
install_product 2 RoundTripTwo shared
shared=$(qm_cdrive 'Program Files/Common Files/RoundTripShared')
qm_assert_file "$shared/a.dat"
target=$(qm_cdrive 'Program Files/Round Trip RoundTripTwo')
printf 'mine\r\n' >"$target/docs/notes.txt"
start_uninstaller RoundTripTwo
qm_robot click "$CAP" '&Yes'
qm_robot expect "$CAP" 1003 'Deleting registry keys...'
shot uninstall2-progress
# Cancel, Esc, Enter and the close box ask; No goes on with the removal.
for how in button esc enter close; do
    ask_quit $how
    qm_robot click "$CAP" '&No'
done
qm_robot expect "$CAP" 1001 'Application Removal'
touch "$gate"
# The shared files, last first: e kept by the close box, d by Esc; c
# removed by Yes To All and
# No in the confirmation, so b is asked about again; Yes To All confirmed
# for b removes a without a question.
SHARED_CAP='Shared File Detected'
shared_question() {
    printf 'The system indicates that the following shared file is no longer used by any programs. If any programs are still using this file and it is removed, those programs may not function. Are you sure you want to remove the shared file? \n\nFile name: %s\nLocated in: %s\n\nLeaving this file will not harm your system. If you are not sure what to do, it is suggested that you choose to not to remove this shared component.' \
        "$1" 'C:\Program Files\Common Files\RoundTripShared'
}
CONFIRM_ALL='You have chosen to remove all shared components which the system indicates 
are no longer being used. This may cause some programs not to function if they 
still require any of this files. Are you sure you want to proceed?'
qm_robot expect "$SHARED_CAP" 1001 "$(shared_question e.dat)"
qm_robot close "$SHARED_CAP"
qm_robot expect "$SHARED_CAP" 1001 "$(shared_question d.dat)"
qm_assert_eq "&Yes|Yes To &All|&No" \
    "$(qm_robot text "$SHARED_CAP" 1)|$(qm_robot text "$SHARED_CAP" 1011)|$(qm_robot text "$SHARED_CAP" 2)" \
    "answers of the shared-file question"
shot uninstall2-shared-question
qm_robot key "$SHARED_CAP" 1 esc
qm_robot expect "$SHARED_CAP" 1001 "$(shared_question c.dat)"
qm_robot click "$SHARED_CAP" 1011
qm_robot expect 'Confirm Operation' 65535 "$CONFIRM_ALL"
qm_robot click 'Confirm Operation' '&No'
qm_robot expect "$SHARED_CAP" 1001 "$(shared_question b.dat)"
qm_robot click "$SHARED_CAP" 1011
qm_robot expect 'Confirm Operation' 65535 "$CONFIRM_ALL"
qm_robot click 'Confirm Operation' '&Yes'
qm_robot expect "$CAP" 1001 'Uninstall Completed'
qm_robot expect "$CAP" 1012 Finish
qm_assert_eq yes "$(qm_robot visible "$CAP" 1007)" "leftover message shown"
qm_assert_contains "$(qm_robot text "$CAP" 1007)" 'Some folders contain files which were not created by this installation' \
    "leftover message"
qm_assert_eq "no no" "$(qm_robot visible "$CAP" 1002) $(qm_robot visible "$CAP" 1004)" "description and path hidden"
qm_assert_eq "yes yes no" \
    "$(qm_robot visible "$CAP" 1026) $(qm_robot visible "$CAP" 1010) $(qm_robot enabled "$CAP" 1011)" \
    "tree and its buttons"
shot uninstall2-finish
qm_robot click "$CAP" 1012
qm_assert_eq 0 "$(qm_finish uninstall 30)" "exit code after Finish"
qm_assert_file "$target/docs/notes.txt"
qm_assert_no_file "$target/docs/manual.txt"
qm_assert_no_file "$target/uninstall.exe"
qm_reg_exists "$KEY_ENTRY\\RoundTripTwo" && qm_fail "uninstall entry left"
qm_assert_file "$shared/d.dat"
qm_assert_file "$shared/e.dat"
for f in a b c; do qm_assert_no_file "$shared/$f.dat"; done
wait_copies_gone
