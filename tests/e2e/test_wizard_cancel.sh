#!/bin/bash
# Cancel in the wizard. On the ready page (by the Cancel button and by Esc)
# it asks setup message 0: No stays on the page, Yes ends the wizard with
# nothing installed and no page action run. On the installing page (the
# product has thousands of files, so the worker is still at work) Enter does
# nothing and Cancel asks setup message 8 while the worker waits: No lets it
# go on from where it stopped, Yes stops it and rolls the installation back,
# leaving the machine as it was, without rollback log or temporary files.
set -eu
# The setup program lives as long as the robot walks its pages.
QM_TIMEOUT=180
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/wizard_lib.sh"
. "$(dirname "$0")/silent_lib.sh"

qm_begin
export QM_PROBE_LOG='C:\probe.log'
QUIT_BEFORE='Setup is not complete and Wizard Test will not be installed.

Do you want to quit Setup?'
QUIT_WHILE='The installation is not complete. If you quit now, Wizard Test may not work properly.

Do you want to quit Setup?'
KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\WizardTest'

# ask HOW EXPECTED-TEXT: Cancel by the button or by Esc; the question.
ask() {
    if [ "$1" = esc ]; then qm_robot key "$CAP" - esc; else qm_robot click "$CAP" 1012; fi
    qm_assert_eq "$2" "$(box_text)" "question after $1"
    qm_assert_eq question "$(qm_robot icon "$CAP")" "icon of the question"
}

# answer_no TITLE: No closes the question and the page stays.
answer_no() {
    qm_robot click "$CAP" '&No'
    qm_robot expect "$CAP" 1012 Cancel
    on_page "$1"
}

# ---- the ready page ---------------------------------------------------------
WZ_OFFER='["en"]' wizard_setup 1 "$QM_TMP/small.exe" "[pages]
welcome = false
license = false
readme = false
start_menu = false" "$(probe_run ready ready-page)" "$(probe_run finish finish-page)"
qm_start setup "$QM_TMP/small.exe"
on_page "$WZ_TITLE_DESTINATION"
next_to "$WZ_TITLE_READY"
ask button "$QUIT_BEFORE"
answer_no "$WZ_TITLE_READY"
qm_assert_eq "< &Back|&Install|Cancel" "$(buttons)" "ready page after No"
ask esc "$QUIT_BEFORE"
shot wizard-cancel-question
qm_robot click "$CAP" '&Yes'
qm_assert_eq 1 "$(qm_finish setup 30)" "exit code after Yes"
qm_assert_no_file "$(qm_cdrive 'Program Files/Wizard Test')"
qm_reg_exists "$KEY" && qm_fail "uninstall entry after a cancelled wizard"
qm_assert_no_file "$(qm_cdrive probe.log)"
qm_assert_eq "" "$(temp_leftovers)" "temporary files"

# ---- the installing page ----------------------------------------------------
src=$QM_TMP/big
WZ_OFFER='["en"]' wizard_sources "$src" 2 "[pages]
welcome = false
license = false
readme = false
start_menu = false"
# Thousands of small files keep the worker busy for a while.
python3 - "$src/app/many" <<'PY'
import os, sys
d = sys.argv[1]
for i in range(40):
    sub = os.path.join(d, "part%02d" % i)
    os.makedirs(sub)
    for j in range(150):
        with open(os.path.join(sub, "item%03d.txt" % j), "w") as f:
            f.write("part %d item %d\n" % (i, j) * (1 + j % 7))
PY
qm_pack "$src/project.toml" "$QM_TMP/big.exe"
snapshot_files "$QM_TMP/before.files"
snapshot_keys "$QM_TMP/before.keys" "$KEY" 'HKCU\Software\Wizard Test'

qm_start setup "$QM_TMP/big.exe"
on_page "$WZ_TITLE_DESTINATION"
next_to "$WZ_TITLE_READY"
next_to "$WZ_TITLE_INSTALLING"
# Enter goes nowhere: the Cancel behind it still meets the installing page.
qm_robot key "$CAP" - enter
ask button "$QUIT_WHILE"
first=$(qm_robot progress "$CAP" p1023)
shot wizard-cancel-installing
[ "$first" -lt 100 ] || qm_fail "the worker ended before the question (progress $first)"
answer_no "$WZ_TITLE_INSTALLING"
# The worker goes on: the bar moves on from where it stopped.
n=0
until [ "$(qm_robot progress "$CAP" p1023)" -gt "$first" ]; do
    n=$((n + 1))
    [ $n -lt 200 ] || qm_fail "the progress bar stays at $first after No"
    sleep 0.05
done
ask button "$QUIT_WHILE"
qm_robot click "$CAP" '&Yes'
qm_assert_eq 1 "$(qm_finish setup 120)" "exit code after the rollback"
snapshot_files "$QM_TMP/after.files"
snapshot_keys "$QM_TMP/after.keys" "$KEY" 'HKCU\Software\Wizard Test'
diff "$QM_TMP/before.files" "$QM_TMP/after.files" >&2 || qm_fail "files differ after the rollback"
diff "$QM_TMP/before.keys" "$QM_TMP/after.keys" >&2 || qm_fail "registry differs after the rollback"
qm_assert_eq "" "$(temp_leftovers)" "rollback log and temporary files"
