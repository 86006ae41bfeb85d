#!/bin/bash
# Shows the setup program at work: runs build/quillmount.exe under Wine in the
# demo prefix (build/wine/demo) on a private X display, lets the robot read
# the box it shows, answers it and reports what it saw and how it ended.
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
