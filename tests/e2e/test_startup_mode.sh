#!/bin/bash
# Which mode the plain setup program (no package appended) starts in, as the
# user sees it: the installation log it finds decides between the setup box
# and the uninstall box. Every case runs the real program under Wine, and the
# robot reads the box, presses OK and the program must end with exit code 0.
set -eu
. "$(dirname "$0")/../rig/lib.sh"

qm_begin
qm_need "$QM_EXE"

HEADER='=== Quillmount log file ==='
SETUP_TEXT='This setup program carries no setup package.'
UNINSTALL_TEXT='The uninstaller is not part of this build.'

# The program is copied under its own name into a folder with a blank, so the
# log it looks for by default is C:\Acme Tools\AcmeSetup.log.
dir=$(qm_cdrive 'Acme Tools')
mkdir -p "$dir" "$(qm_cdrive logs)"
cp "$QM_EXE" "$dir/AcmeSetup.exe"

# put FILE-BELOW-C FIRST-LINE: a small text file with Windows line ends.
put() {
    printf '%s\r\nAcme\r\nAcme 1.0\r\n' "$2" >"$(qm_cdrive "$1")"
}

# case_ NAME EXPECTED-TEXT [ARG]: runs the program (working folder: its own),
# checks its box and its exit, then removes the files the case made. With
# SHOT set, the screen showing the box is kept as build/screenshots/SHOT.png.
case_() {
    local name=$1 expected=$2 text icon rc
    shift 2
    qm_log "case: $name"
    (cd "$dir" && qm_start app 'C:\Acme Tools\AcmeSetup.exe' "$@")
    qm_robot wait Quillmount
    text=$(qm_robot text Quillmount 65535)
    qm_assert_eq "$expected" "$text" "$name: box text"
    icon=$(qm_robot icon Quillmount)
    qm_assert_eq error "$icon" "$name: box icon"
    if [ -n "${SHOT:-}" ]; then
        qm_screenshot "$QM_SHOTS/$SHOT.png"
        qm_assert_png "$QM_SHOTS/$SHOT.png"
    fi
    qm_robot click Quillmount OK
    rc=$(qm_finish app 15)
    qm_assert_eq 0 "$rc" "$name: exit code"
    qm_robot gone Quillmount 5000
    rm -f "$dir"/*.log "$dir"/*.LOG "$(qm_cdrive logs)"/* "$(qm_cdrive x.LOG)"
}

SHOT=startup_setup_box case_ "no log" "$SETUP_TEXT"

put 'Acme Tools\AcmeSetup.log' '=== QUILLMOUNT Log FILE ==='
case_ "log beside the program, header in other case" "$UNINSTALL_TEXT"

put 'Acme Tools\AcmeSetup.log' '=== Quillmount log ==='
case_ "file beside the program with another first line" "$SETUP_TEXT"

printf '%s' '=== Quillmount log' >"$dir/AcmeSetup.log"
case_ "file beside the program shorter than the header" "$SETUP_TEXT"

put 'logs\install.LOG' "$HEADER"
case_ "first argument names a log" "$UNINSTALL_TEXT" 'C:\logs\install.LOG'

put 'x.LOG' "$HEADER"
case_ "first argument of 8 characters names a log" "$UNINSTALL_TEXT" 'C:\x.LOG'

put 'Acme Tools\a.log' "$HEADER"
case_ "5-character argument is no log path" "$SETUP_TEXT" a.log

put 'Acme Tools\a.log' '=== Quillmount log ==='
put 'Acme Tools\AcmeSetup.log' "$HEADER"
case_ "5-character argument leaves the default log" "$UNINSTALL_TEXT" a.log

put 'logs\install.LOG' '=== Quillmount log ==='
put 'Acme Tools\AcmeSetup.log' "$HEADER"
case_ "first argument names a file that is no log" "$SETUP_TEXT" 'C:\logs\install.LOG'
