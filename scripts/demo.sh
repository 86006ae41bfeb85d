#!/bin/bash
# Shows the setup program at work: runs build/quillmount.exe under Wine in the
# demo prefix (build/wine/demo) on a private X display, lets the robot read
# the box it shows, answers it and reports what it saw and how it ended;
# then packages the example product, installs it silently and lists what the
# installation put on the machine.
set -eu
cd "$(dirname "$0")/.."
export QM_ROOT=$PWD QM_BUILD=$PWD/build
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

# The example product of examples/tallybird, packaged by quillpack and started.
echo
"$QM_BUILD/quillpack" build examples/tallybird/project.toml -o "$QM_BUILD/example-setup.exe" --time 1000000000
qm_start example "$QM_BUILD/example-setup.exe"
qm_robot wait "Tallybird Notes Setup" 20000 >/dev/null
echo "build/example-setup.exe shows a window captioned \"Tallybird Notes Setup\""
qm_robot list "Tallybird Notes Setup" | sed 's/^/            /'
qm_screenshot "$QM_SHOTS/example-setup.png"
echo "  screen:   $QM_SHOTS/example-setup.png"
qm_stop_wine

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
