#!/bin/bash
# The box a library call shows when its entry names an error value, as the
# user sees it: the text made from the function's result, the OK button as
# its only button, the call's outcome once OK is pressed; entries without an
# error value, and registration entry points, end without any box.
# The calls are made by the Windows-side library-call test program in its
# call and page modes, against our test library.
set -eu
. "$(dirname "$0")/../rig/lib.sh"

qm_begin
PROGRAM=$QM_BUILD/win/test_library_calls.exe
qm_need "$PROGRAM"
CAPTION='dll function returned'

# boxed NAME EXPECTED-TEXT EXPECTED-OUTPUT ARGS...: the box shows the text,
# OK closes it and the program reports the outcome.
boxed() {
    local name=$1 text=$2 output=$3 buttons rc
    shift 3
    qm_log "case: $name"
    qm_start app "$PROGRAM" "$@"
    qm_robot wait "$CAPTION"
    qm_assert_eq "$text" "$(qm_robot text "$CAPTION" 65535)" "$name: box text"
    buttons=$(qm_robot list "$CAPTION" | awk -F '\t' '$2 == "Button" { print $3 }' | tr '\n' ' ')
    qm_assert_eq 'OK ' "$buttons" "$name: buttons"
    if [ -n "${SHOT:-}" ]; then
        qm_screenshot "$QM_SHOTS/$SHOT.png"
        qm_assert_png "$QM_SHOTS/$SHOT.png"
    fi
    qm_robot click "$CAPTION" OK
    rc=$(qm_finish app 15)
    qm_assert_eq 0 "$rc" "$name: exit code"
    qm_assert_eq "$output" "$(tr -d '\r' <"$QM_TMP/app.out")" "$name: outcome"
    qm_robot gone "$CAPTION" 5000
}

# silent NAME EXPECTED-OUTPUT ARGS...: the program ends by itself; a box
# would keep it waiting until the time-out.
silent() {
    local name=$1 output=$2 rc
    shift 2
    qm_log "case: $name"
    qm_start app "$PROGRAM" "$@"
    rc=$(qm_finish app 15)
    qm_assert_eq 0 "$rc" "$name: exit code"
    qm_assert_eq "$output" "$(tr -d '\r' <"$QM_TMP/app.out")" "$name: outcome"
}

SHOT=library_call_box boxed "result equals the error value" '7 (error)' 'result 0' \
    call ReturnNumber 7 - 7
boxed "result differs" '5 (success)' 'result 1' call ReturnNumber 5 - 7
boxed "zero is an error value too" '0 (error)' 'result 0' call ReturnNumber 0 - 0
boxed "unsigned text, hexadecimal error value" '4294967295 (error)' 'result 0' \
    call ReturnNumber -1 - 0xFFFFFFFF
boxed "two arguments, octal error value" '2 (error)' 'result 0' call TwoArguments a b 02
boxed "stored entry, not run once" '3 (error)' 'left 1' page '%LIB%,ReturnNumber,3,,0,3'
boxed "stored entry, once by default" '10 (success)' 'left 0' page '%LIB%,NoArguments,,,,-1'
silent "stored entry without error value" 'left 0' page '%LIB%,NoArguments,,,1'
silent "registration entry point never compares" 'left 0' \
    page '%LIB%,DllRegisterServer,,,1,0x80004005'
silent "missing function" 'left 1' page '%LIB%,NoSuchFunction,,,1,0'
