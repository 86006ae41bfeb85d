#!/bin/bash
# A whole interactive installation as a user makes it, in the first dialog
# set and again in the second: the language page lists the script's
# languages and another language re-texts the page, the frame's buttons and
# its caption at once; welcome; licence with the frame's buttons captioned
# Yes and No; readme; destination with free space shown, the folder picker
# opened and closed, and a typed folder with spaces; Start Menu with a typed
# group and the desktop option; ready with Install; installing with the
# progress bar at its end and only Cancel left; finish with Finish and the
# run option. The product must then be in the typed folder with the typed
# group, the final log must name them and the program run after the
# installation must have run there. Every page is photographed.
set -eu
# The setup program lives as long as the robot walks its pages.
QM_TIMEOUT=180
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/wizard_lib.sh"

qm_begin
# Every probe waits for the gate: the installing page's own action holds
# that page on the screen once the worker has ended, until the gate opens.
export QM_PROBE_LOG='C:\probe.log' QM_PROBE_GATE='C:\gate'
gate=$(qm_cdrive gate)

# language_page SET: the language page, its languages and the re-texting.
language_page() {
    on_page "$WZ_TITLE_LANGUAGE"
    qm_assert_eq "English French German" "$(qm_robot items "$CAP" p1021 | tr '\n' ' ' | sed 's/ $//')" \
        "languages offered"
    qm_assert_eq English "$(qm_robot selected "$CAP" p1021)" "language selected at start"
    qm_assert_eq "-|&Next >|Cancel" "$(buttons)" "language page buttons"
    shot "wizard$1-language"
    local row lang caption label frame
    while IFS='|' read -r lang caption label frame; do
        qm_robot select "$CAP" p1021 "$lang"
        CAP=$caption
        qm_robot expect "$CAP" p1003 "$label"
        qm_assert_eq "$frame" "$(buttons)" "buttons in $lang"
    done <<ROWS
German|$WZ_CAPTION_DE|&Sprache:|-|&Weiter >|Abbrechen
French|$WZ_CAPTION_FR|&Langue :|-|&Suivant >|Annuler
English|$WZ_CAPTION_EN|&Language:|-|&Next >|Cancel
ROWS
}

# destination_page SET FOLDER: free space, the picker, the typed folder.
destination_page() {
    qm_assert_eq "$WZ_DEFAULT_DIR" "$(qm_robot text "$CAP" p1018)" "folder offered"
    qm_assert_eq "< &Back|&Next >|Cancel" "$(buttons)" "destination page buttons"
    qm_assert_eq 'B&rowse...' "$(qm_robot text "$CAP" p1013)" "browse button"
    local free
    free=$(qm_robot text "$CAP" p1008)
    [[ $free =~ ^[1-9][0-9]*\ (Kb|Mb)$ ]] || qm_fail "free space shown as \"$free\""
    qm_robot click "$CAP" p1013
    qm_robot wait 'Browse for Folder'
    qm_robot click 'Browse for Folder' Cancel
    qm_robot gone 'Browse for Folder'
    qm_robot type "$CAP" p1018 "$2"
    qm_robot expect "$CAP" p1018 "$2"
    shot "wizard$1-destination"
}

# start_menu_page SET GROUP DESKTOP(on|off) EXPECTED-ITEM
start_menu_page() {
    local edit=p1018 list=p1019
    [ "$1" = 1 ] || edit=p1021 list=p1021
    qm_assert_eq "$WZ_NAME" "$(qm_robot text "$CAP" $edit)" "group offered"
    qm_robot items "$CAP" $list >"$QM_TMP/groups.txt"
    grep -qxF "$4" "$QM_TMP/groups.txt" || qm_fail "group list lacks \"$4\": $(tr '\n' ';' <"$QM_TMP/groups.txt")"
    qm_assert_eq on "$(qm_robot checked "$CAP" p1003)" "group option"
    qm_assert_eq on "$(qm_robot checked "$CAP" p1004)" "desktop option"
    qm_assert_eq no "$(qm_robot enabled "$CAP" p1005)" "quick launch option without such shortcuts"
    qm_robot type "$CAP" $edit "$2"
    qm_robot checked "$CAP" p1004 "$3"
    shot "wizard$1-start-menu"
}

# install SET FOLDER GROUP DESKTOP GROUP-LISTED: the whole walk and checks.
install() {
    local set=$1 folder=$2 group=$3 desktop=$4 listed=$5 target line f
    qm_log "dialog set $set: into \"$folder\", group \"$group\", desktop $desktop"
    wizard_setup "$set" "$QM_TMP/setup$set.exe" "$(probe_run installing installing-page)"
    rm -f "$gate" "$(qm_cdrive probe.log)"
    CAP=$WZ_CAPTION_EN
    qm_start setup "$QM_TMP/setup$set.exe"
    language_page "$set"

    next_to "$WZ_TITLE_WELCOME"
    qm_assert_eq "< &Back|&Next >|Cancel" "$(buttons)" "welcome page buttons"
    shot "wizard$set-welcome"
    next_to "$WZ_TITLE_LICENSE"
    qm_assert_contains "$(qm_robot text "$CAP" p1017)" 'LICENSE TERMS of Wizard Test' "licence text"
    qm_assert_eq "< &Back|&Yes|&No" "$(buttons)" "licence page buttons"
    shot "wizard$set-license"
    next_to "$WZ_TITLE_README"
    qm_assert_contains "$(qm_robot text "$CAP" p1017)" 'README of Wizard Test' "readme text"
    qm_assert_eq "< &Back|&Next >|Cancel" "$(buttons)" "readme page buttons"
    shot "wizard$set-readme"
    next_to "$WZ_TITLE_DESTINATION"
    destination_page "$set" "$folder"
    next_to "$WZ_TITLE_START_MENU"
    start_menu_page "$set" "$group" "$desktop" "$listed"
    next_to "$WZ_TITLE_READY"
    qm_assert_eq "< &Back|&Install|Cancel" "$(buttons)" "ready page buttons"
    shot "wizard$set-ready"

    next_to "$WZ_TITLE_INSTALLING"
    # The worker's last phase; its end runs the page's own action, which
    # waits for the gate, so the page stays as the worker left it.
    qm_robot expect "$CAP" p1004 'Finishing the installation...'
    qm_assert_eq 100 "$(qm_robot progress "$CAP" p1023)" "progress at the end"
    qm_assert_eq 'Finishing the installation...' "$(qm_robot text "$CAP" p1004)" "last phase caption"
    qm_assert_eq "-|-|Cancel" "$(buttons)" "installing page buttons"
    shot "wizard$set-installing"
    : >"$gate"
    probe_wait installing-page

    on_page "$WZ_TITLE_FINISH"
    qm_assert_eq "-|-|&Finish" "$(buttons)" "finish page buttons"
    qm_assert_eq '&Start Wizard Test now' "$(qm_robot text "$CAP" p1005)" "run option"
    qm_assert_eq on "$(qm_robot checked "$CAP" p1005)" "run option checked"
    qm_assert_eq no "$(qm_robot visible "$CAP" p1004)" "open option without a document"
    qm_assert_eq no "$(qm_robot visible "$CAP" p1007)" "errors note"
    shot "wizard$set-finish"
    qm_robot click "$CAP" 1012
    qm_assert_eq 0 "$(qm_finish setup 60)" "exit code"

    # The product where the user put it, and nothing where it was offered.
    target=$(qm_unixpath "$folder")
    for f in main.txt docs/manual.txt probe.exe uninstall.exe uninstall.log; do
        qm_assert_file "$target/$f"
    done
    qm_assert_no_file "$(qm_cdrive 'Program Files/Wizard Test')"
    qm_assert_file "$(user_shell_dir programs)/$group/Wizard Manual.lnk"
    if [ "$desktop" = on ]; then
        qm_assert_file "$(user_shell_dir desktop)/Wizard Manual.lnk"
    else
        qm_assert_no_file "$(user_shell_dir desktop)/Wizard Manual.lnk"
    fi
    line=$(tr -d '\r' <"$target/uninstall.log")
    qm_assert_contains "$line" "$folder\\main.txt" "final log names the typed folder"
    qm_assert_contains "$line" "\\$group\\Wizard Manual.lnk" "final log names the typed group"
    qm_assert_contains "$(qm_reg_query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\WizardTest' \
        UninstallString)" "$folder\\uninstall.exe" "uninstall entry"
    # The program run after the installation is opened without waiting, in
    # the product's folder.
    probe_wait "probe.exe\"	$folder	"
    rm -f "$(user_shell_dir desktop)/Wizard Manual.lnk"
}

install 1 'C:\Program Files\My Wizard Tools' 'Wizard Group One' off "$WZ_NAME"
# The second set lists the group the first installation made.
install 2 'C:\Wizard Stuff\Deep Folder' 'Wizard Group Two' on 'Wizard Group One'
