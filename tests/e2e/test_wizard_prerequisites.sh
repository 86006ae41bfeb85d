#!/bin/bash
# A machine that fails the product's requirements (Internet Explorer 6.0
# SP1 asked, 6.0 present). With the language page shown, the message comes
# when the user leaves that page; with a single language there is no
# language page, and the same message comes before any page is shown. Either
# way the wizard then ends: nothing installed, no start-up or page action
# run. A machine that meets the requirements goes on to the next page.
set -eu
# The setup program lives as long as the robot walks its pages.
QM_TIMEOUT=180
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/wizard_lib.sh"

qm_begin
export QM_PROBE_LOG='C:\probe.log'
qm_reg_add 'HKLM\Software\Microsoft\Internet Explorer' Version REG_SZ 6.00.2600.0000
MESSAGE='Wizard Test needs Internet Explorer 6.0 SP1 or later. Please install it first.'
actions=("$(probe_run startup start-up)" "$(probe_run language language-page)" "$(probe_run finish finish-page)")

# refused NAME OFFER: the setup program refuses the machine.
refused() {
    local name=$1 windows
    qm_log "case: $name"
    rm -f "$(qm_cdrive probe.log)"
    WZ_OFFER=$2 wizard_setup 1 "$QM_TMP/setup.exe" "[requirements]
ie = \"6.0SP1\"" "${actions[@]}"
    CAP=$WZ_CAPTION_EN
    qm_start setup "$QM_TMP/setup.exe"
    if [ "$2" != '["en"]' ]; then
        on_page "$WZ_TITLE_LANGUAGE"
        qm_robot click "$CAP" 1011
    fi
    qm_assert_eq "$MESSAGE" "$(box_text)" "$name: message"
    qm_assert_eq warning "$(qm_robot icon "$CAP")" "$name: icon"
    # The box is the only window of that caption: no page behind it.
    if [ "$2" = '["en"]' ]; then
        windows=$(qm_robot windows | awk -F '\t' -v c="$CAP" '$1 == c' | wc -l)
        qm_assert_eq 1 "$windows" "$name: windows captioned $CAP"
        shot wizard-prerequisite-before-pages
    fi
    qm_robot click "$CAP" OK
    qm_assert_eq 3 "$(qm_finish setup 30)" "$name: exit code"
    qm_assert_no_file "$(qm_cdrive 'Program Files/Wizard Test')"
    qm_reg_exists 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\WizardTest' &&
        qm_fail "$name: uninstall entry"
    qm_assert_no_file "$(qm_cdrive probe.log)"
}

refused "leaving the language page" '["en", "de", "fr"]'
refused "no language page" '["en"]'

# Met: the same product without the requirement goes on past the language page.
qm_log "case: requirements met"
rm -f "$(qm_cdrive probe.log)"
wizard_setup 1 "$QM_TMP/met.exe" "[requirements]
ie = \"6.0\"" "${actions[@]}"
qm_start setup "$QM_TMP/met.exe"
on_page "$WZ_TITLE_LANGUAGE"
next_to "$WZ_TITLE_WELCOME"
qm_assert_eq '"'"$(qm_winpath "$QM_TOOLS/probe.exe")"'" start-up
"'"$(qm_winpath "$QM_TOOLS/probe.exe")"'" language-page' "$(probe_lines)" "actions so far"
qm_robot click "$CAP" 1012
qm_robot click "$CAP" '&Yes'
qm_assert_eq 1 "$(qm_finish setup 30)" "exit code after cancelling"
