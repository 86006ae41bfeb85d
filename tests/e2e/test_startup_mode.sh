#!/bin/bash
# Which mode the plain setup program (no package appended) starts in, as the
# user sees it: the installation log it finds decides between the setup box
# and the removal question. Every case runs the real program under Wine; the
# robot reads the box, answers it (OK, or No to the removal) and the program
# must end with its exit code: 4 without a package or a readable log, 1 when
# the removal is declined or cancelled.
set -eu
. "$(dirname "$0")/../rig/lib.sh"

qm_begin
qm_need "$QM_EXE"

HEADER='=== Quillmount log file ==='
SETUP_TEXT='This setup program carries no setup package.'
UNINSTALL_CAPTION='Acme Uninstall'
UNINSTALL_TEXT='Are you sure you want to completely remove Acme Tools?'
# A log path as the first argument is how the uninstaller starts its
# temporary copy: the copy shows its uninstall dialog at once (this log lists
# nothing to remove, so it waits there; Cancel and Yes end it) and removes
# itself afterwards.
COPY_TITLE='Application Removal'

# The program is copied under its own name into a folder with a blank, so the
# log it looks for by default is C:\Acme Tools\AcmeSetup.log.
dir=$(qm_cdrive 'Acme Tools')
mkdir -p "$dir" "$(qm_cdrive logs)"
cp "$QM_EXE" "$dir/AcmeSetup.exe"

# put FILE-BELOW-C FIRST-LINE: a log's four header lines (first line, product
# name, key name, appearance), each ended by a line feed as logs are.
put() {
    printf '%s\nAcme Tools\nAcme\n0,0,0,0,0,MS Sans Serif,0,MS Sans Serif,0\n' "$2" \
        >"$(qm_cdrive "$1")"
}

# case_ NAME EXPECTED-TEXT [ARG]: runs the program (working folder: its own),
# checks its box (the setup box, or the removal question when the text is
# UNINSTALL_TEXT), answers it, checks the exit and removes the files the case
# made. With SHOT set, the screen showing the box is kept as
# build/screenshots/SHOT.png.
case_() {
    local name=$1 expected=$2 caption=Quillmount icon=error answer=OK code=4 text rc
    shift 2
    case $expected in
        "$UNINSTALL_TEXT") caption=$UNINSTALL_CAPTION icon=question answer=No code=1 ;;
        "$COPY_TITLE") caption=$UNINSTALL_CAPTION icon=warning answer='&Yes' code=1 ;;
    esac
    qm_log "case: $name"
    (cd "$dir" && qm_start app 'C:\Acme Tools\AcmeSetup.exe' "$@")
    qm_robot wait "$caption"
    if [ "$expected" = "$COPY_TITLE" ]; then
        qm_robot expect "$caption" 1001 "$COPY_TITLE"
        text=$COPY_TITLE
        qm_robot click "$caption" 1012
    else
        text=$(qm_robot text "$caption" 65535)
    fi
    qm_assert_eq "$expected" "$text" "$name: box text"
    qm_assert_eq "$icon" "$(qm_robot icon "$caption")" "$name: box icon"
    if [ -n "${SHOT:-}" ]; then
        qm_screenshot "$QM_SHOTS/$SHOT.png"
        qm_assert_png "$QM_SHOTS/$SHOT.png"
    fi
    qm_robot click "$caption" "$answer"
    rc=$(qm_finish app 15)
    qm_assert_eq "$code" "$rc" "$name: exit code"
    qm_robot gone "$caption" 5000
    [ "$expected" != "$COPY_TITLE" ] || copy_removed_itself "$name"
    cleanup_case
}

# The copy's self-removal script deletes the program; the next case needs it.
copy_removed_itself() {
    local i
    for i in $(seq 40); do
        [ -e "$dir/AcmeSetup.exe" ] || break
        sleep 0.5
    done
    [ ! -e "$dir/AcmeSetup.exe" ] || qm_fail "$1: the copy did not remove itself"
    cp "$QM_EXE" "$dir/AcmeSetup.exe"
}

cleanup_case() {
    rm -f "$dir"/*.log "$dir"/*.LOG "$(qm_cdrive logs)"/* "$(qm_cdrive x.LOG)"
}

SHOT=startup_setup_box case_ "no log" "$SETUP_TEXT"

# The mode test ignores the header's letter case, reading the log does not:
# such a log selects uninstall mode, which then ends without a word.
put 'Acme Tools\AcmeSetup.log' '=== QUILLMOUNT Log FILE ==='
qm_log "case: log beside the program, header in other case"
(cd "$dir" && qm_start app 'C:\Acme Tools\AcmeSetup.exe')
qm_assert_eq 4 "$(qm_finish app 15)" "header in other case: exit code"
qm_assert_eq "" "$(qm_robot windows)" "header in other case: no window"
cleanup_case

put 'Acme Tools\AcmeSetup.log' '=== Quillmount log ==='
case_ "file beside the program with another first line" "$SETUP_TEXT"

printf '%s' '=== Quillmount log' >"$dir/AcmeSetup.log"
case_ "file beside the program shorter than the header" "$SETUP_TEXT"

put 'logs\install.LOG' "$HEADER"
case_ "first argument names a log" "$COPY_TITLE" 'C:\logs\install.LOG'

put 'x.LOG' "$HEADER"
case_ "first argument of 8 characters names a log" "$COPY_TITLE" 'C:\x.LOG'

put 'Acme Tools\a.log' "$HEADER"
case_ "5-character argument is no log path" "$SETUP_TEXT" a.log

put 'Acme Tools\a.log' '=== Quillmount log ==='
put 'Acme Tools\AcmeSetup.log' "$HEADER"
case_ "5-character argument leaves the default log" "$UNINSTALL_TEXT" a.log

put 'logs\install.LOG' '=== Quillmount log ==='
put 'Acme Tools\AcmeSetup.log' "$HEADER"
case_ "first argument names a file that is no log" "$SETUP_TEXT" 'C:\logs\install.LOG'
