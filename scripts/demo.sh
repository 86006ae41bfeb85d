#!/bin/bash
# Shows the setup program at work: runs build/quillmount.exe under Wine in the
# demo prefix (build/wine/demo) on a private X display, lets the robot read
# the box it shows, answers it and reports what it saw and how it ended;
# then packages the example product, installs it silently and lists what the
# installation put on the machine; then, in a fresh prefix, walks the
# example's wizard page by page with the robot, as a user would, and takes a
# screenshot of every page (build/screenshots/demo-*.png).
set -eu
cd "$(dirname "$0")/.."
export QM_ROOT=$PWD QM_BUILD=$PWD/build
# The wizard lives as long as the robot walks its pages.
QM_TIMEOUT=180
. tests/rig/lib.sh

[ -f "$QM_EXE" ] || qm_fail "missing $QM_EXE (run make)"
qm_begin demo "$QM_WINE_DIR/demo"
qm_start setup "$QM_EXE"
qm_robot wait Quillmount
echo "Quillmount shows a box captioned \"Quillmount\""
echo "  text:     $(qm_robot text Quillmount 65535)"
echo "  icon:     $(qm_robot icon Quillmount)"
echo "  controls:"
qm_robot list Quillmount | sed 's/^/            /'
qm_screenshot "$QM_SHOTS/demo.png"
echo "  screen:   $QM_SHOTS/demo.png"
qm_robot click Quillmount OK
echo "  pressed OK; exit code $(qm_finish setup 15)"

# The example product of examples/tallybird, packaged by quillpack.
echo
"$QM_BUILD/quillpack" build examples/tallybird/project.toml -o "$QM_BUILD/example-setup.exe" --time 1000000000

# The same setup program installs the product silently (the S switch); what
# it installed is listed from the prefix.
echo
echo "build/example-setup.exe S installs Tallybird Notes silently:"
qm_start silent "$QM_BUILD/example-setup.exe" S
echo "  exit code $(qm_finish silent 60)"
product=$(qm_cdrive 'Program Files/Tallybird Notes')
echo "  files:"
(cd "$product" && find . -type f | LC_ALL=C sort | sed "s|^\./|            C:\\\\Program Files\\\\Tallybird Notes\\\\|; s|/|\\\\|g")
echo "  shortcuts:"
(cd "$WINEPREFIX/drive_c" && find users -name '*.lnk' | LC_ALL=C sort | sed 's|^|            C:\\|; s|/|\\|g')
echo "  registry values:"
for value in Folder Launches; do
    echo "            HKCU\\Software\\Tallybird\\Notes $value = $(qm_reg_query 'HKCU\Software\Tallybird\Notes' "$value")"
done
qm_reg_export 'HKCR\.tbn' "$QM_TMP/tbn.reg"
echo "            HKCR\\.tbn = $(sed -n 's/^@=//p' "$QM_TMP/tbn.reg")"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\TallybirdNotes'
echo "  uninstall entry ($key):"
for value in DisplayName UninstallString; do
    echo "            $value = $(qm_reg_query "$key" "$value")"
done
echo "  installation log (C:\\Program Files\\Tallybird Notes\\uninstall.log):"
sed 's/^/            /' "$product/uninstall.log"
qm_stop_wine

# The same setup program without the switch: the wizard, walked by the robot
# in a fresh prefix, with a screenshot of every page.
echo
echo "build/example-setup.exe without the switch shows the wizard; the robot walks it:"
qm_prefix_copy "$QM_PREFIX" || qm_fail "cannot renew the prefix $QM_PREFIX"
wineserver -p >"$QM_TMP/wineserver.log" 2>&1 </dev/null
CAP="Tallybird Notes Setup"
# page NAME TITLE: waits for the page, prints what it shows, photographs it.
page() {
    qm_robot expect "$CAP" p1001 "$2"
    printf '  %-12s "%s"\n' "$1:" "$2"
    qm_screenshot "demo-$1"
    echo "                screen: $QM_SHOTS/demo-$1.png"
}
next() { qm_robot click "$CAP" 1011; }
qm_start wizard "$QM_BUILD/example-setup.exe"
page language 'Choose the setup language'
echo "                languages: $(qm_robot items "$CAP" p1021 | tr '\n' ' ')"
next
page welcome 'Welcome to the Tallybird Notes Setup'
next
page license 'License agreement'
echo "                buttons: $(qm_robot text "$CAP" 1011) / $(qm_robot text "$CAP" 1012)"
next
page readme 'Read me'
next
page destination 'Choose the destination folder'
echo "                folder: $(qm_robot text "$CAP" p1018), free: $(qm_robot text "$CAP" p1008)"
next
page start-menu 'Choose the Start Menu folder'
echo "                group: $(qm_robot text "$CAP" p1018)"
next
page ready 'Ready to install'
next
# The installing page may pass quickly; it is photographed when it is seen.
title= n=0
while [ "$title" != 'Setup complete' ]; do
    n=$((n + 1))
    [ $n -lt 600 ] || qm_fail "the wizard did not reach its finish page"
    title=$(qm_robot text "$CAP" p1001)
    if [ "$title" = Installing ] && [ ! -e "$QM_TMP/installing-seen" ]; then
        : >"$QM_TMP/installing-seen"
        qm_screenshot demo-installing
        echo "  installing:  screen: $QM_SHOTS/demo-installing.png"
    fi
done
page finish 'Setup complete'
qm_robot click "$CAP" 1012
echo "  pressed Finish; exit code $(qm_finish wizard 60)"
echo "  files:"
(cd "$product" && find . -type f | LC_ALL=C sort | sed "s|^\./|            C:\\\\Program Files\\\\Tallybird Notes\\\\|; s|/|\\\\|g")
qm_stop_wine
