#!/bin/bash
# The wizard's page sequence as a user meets it: disabled pages are skipped
# forwards and backwards and Back is hidden on the first page shown; what
# was typed on the destination and Start Menu pages is shown again after
# Back and Next; Enter does nothing on the finish page and Esc there ends
# the wizard without a question, after which the finish page's actions and
# the program after the installation run; a product without a finish page
# ends at the worker's end and runs the installing and finish pages'
# actions once each, in page order.
set -eu
# The setup program lives as long as the robot walks its pages.
QM_TIMEOUT=180
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/wizard_lib.sh"

qm_begin
export QM_PROBE_LOG='C:\probe.log'

# ---- welcome, licence and readme disabled; both ways over them ----------
wizard_setup 1 "$QM_TMP/skip.exe" "[pages]
welcome = false
license = false
readme = false" "$(probe_run finish finish-page)"
CAP=$WZ_CAPTION_EN
qm_start setup "$QM_TMP/skip.exe"
on_page "$WZ_TITLE_LANGUAGE"
qm_assert_eq no "$(qm_robot visible "$CAP" 1010)" "Back on the first page"
next_to "$WZ_TITLE_DESTINATION"
qm_assert_eq yes "$(qm_robot visible "$CAP" 1010)" "Back after the first page"
back_to "$WZ_TITLE_LANGUAGE"
qm_assert_eq no "$(qm_robot visible "$CAP" 1010)" "Back on the first page again"

# What the user typed comes back with the page.
folder='C:\Typed Again\Sub Folder'
group='Typed Group'
next_to "$WZ_TITLE_DESTINATION"
qm_robot type "$CAP" p1018 "$folder"
next_to "$WZ_TITLE_START_MENU"
qm_robot type "$CAP" p1018 "$group"
back_to "$WZ_TITLE_DESTINATION"
qm_assert_eq "$folder" "$(qm_robot text "$CAP" p1018)" "folder after Back"
next_to "$WZ_TITLE_START_MENU"
qm_assert_eq "$group" "$(qm_robot text "$CAP" p1018)" "group after Back and Next"
back_to "$WZ_TITLE_DESTINATION"
qm_assert_eq "$folder" "$(qm_robot text "$CAP" p1018)" "folder after Back, Next and Back"
next_to "$WZ_TITLE_START_MENU"
next_to "$WZ_TITLE_READY"
next_to "$WZ_TITLE_FINISH"

# Enter on the finish page: the click queued behind it still finds the
# page, and the page is still the finish page afterwards.
qm_robot key "$CAP" - enter
qm_robot checked "$CAP" p1005 off
qm_robot checked "$CAP" p1005 on
on_page "$WZ_TITLE_FINISH"
qm_assert_eq "-|-|&Finish" "$(buttons)" "finish page after Enter"
# Esc: no question, the wizard ends, page 11's action and the program after
# the installation run.
qm_robot key "$CAP" - esc
qm_assert_eq 0 "$(qm_finish setup 30)" "exit code after Esc"
probe_wait finish-page
probe_wait "	$folder	"
qm_assert_file "$(qm_unixpath "$folder")/main.txt"
qm_assert_file "$(user_shell_dir programs)/$group/Wizard Manual.lnk"

# ---- one language, no finish page -----------------------------------------
rm -f "$(qm_cdrive probe.log)"
WZ_OFFER='["en"]' wizard_setup 2 "$QM_TMP/nofinish.exe" "[pages]
finish = false" "$(probe_run finish finish-page)" "$(probe_run installing installing-page)" \
    "$(probe_run ready ready-page)"
qm_start setup "$QM_TMP/nofinish.exe"
on_page "$WZ_TITLE_WELCOME"
qm_assert_eq "-|&Next >|Cancel" "$(buttons)" "buttons on the first page"
next_to "$WZ_TITLE_LICENSE"
back_to "$WZ_TITLE_WELCOME"
qm_assert_eq no "$(qm_robot visible "$CAP" 1010)" "Back on the first page after Back"
next_to "$WZ_TITLE_LICENSE"
next_to "$WZ_TITLE_README"
next_to "$WZ_TITLE_DESTINATION"
next_to "$WZ_TITLE_START_MENU"
next_to "$WZ_TITLE_READY"
qm_robot click "$CAP" 1011
qm_assert_eq 0 "$(qm_finish setup 60)" "exit code without a finish page"
probe_wait "	$WZ_DEFAULT_DIR	"
qm_assert_eq "ready-page installing-page finish-page" \
    "$(probe_lines | grep -o '[a-z]*-page' | tr '\n' ' ' | sed 's/ $//')" "page actions, once each, in order"
qm_assert_file "$(qm_cdrive 'Program Files/Wizard Test/main.txt')"
