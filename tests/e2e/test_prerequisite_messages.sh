#!/bin/bash
# The message a user gets when the machine does not meet the product's
# requirements: one warning box captioned with the setup caption, holding
# setup message 11 (administrator rights), 12 (an NT system) or 13 with the
# display name of the missing component, and only an OK button; a machine
# that meets the requirements shows nothing. The check runs against what the
# prefix really measures (Windows versions posed per program name, registry
# values written here, a Direct3D library switched off), through the
# Windows-side prerequisite test program in its report mode.
set -eu
. "$(dirname "$0")/../rig/lib.sh"

qm_begin
PROGRAM=$QM_BUILD/win/test_prerequisites.exe
qm_need "$PROGRAM"
CAPTION='Acme Suite Setup'
APPDEFAULTS='HKCU\Software\Wine\AppDefaults'

# posing VERSION: a copy of the program that Wine tells it runs on VERSION.
posing() {
    local copy=$QM_TMP/qm-report-$1.exe
    cp "$PROGRAM" "$copy"
    qm_reg_add "$APPDEFAULTS\\qm-report-$1.exe" Version REG_SZ "$1"
    printf '%s\n' "$copy"
}

# boxed NAME RESULT TEXT PROGRAM ARGS...: the check fails with RESULT and the
# box shows TEXT until OK is pressed.
boxed() {
    local name=$1 result=$2 text=$3 buttons
    shift 3
    qm_log "case: $name"
    qm_start app "$@"
    qm_robot wait "$CAPTION"
    qm_assert_eq "$text" "$(qm_robot text "$CAPTION" 65535)" "$name: text"
    qm_assert_eq warning "$(qm_robot icon "$CAPTION")" "$name: icon"
    buttons=$(qm_robot list "$CAPTION" | awk -F '\t' '$2 == "Button" { print $3 }' | tr '\n' ' ')
    qm_assert_eq 'OK ' "$buttons" "$name: buttons"
    if [ -n "${SHOT:-}" ]; then
        qm_screenshot "$QM_SHOTS/$SHOT.png"
        qm_assert_png "$QM_SHOTS/$SHOT.png"
    fi
    qm_robot click "$CAPTION" OK
    qm_assert_eq 0 "$(qm_finish app 20)" "$name: exit code"
    qm_assert_eq "result=$result" "$(tr -d '\r' <"$QM_TMP/app.out")" "$name: result"
    qm_robot gone "$CAPTION" 5000
}

# met NAME ARGS...: the check passes and the program ends without a box.
met() {
    local name=$1
    shift
    qm_log "case: $name"
    qm_start app "$PROGRAM" report "$@"
    qm_assert_eq 0 "$(qm_finish app 20)" "$name: exit code"
    qm_assert_eq "result=0" "$(tr -d '\r' <"$QM_TMP/app.out")" "$name: result"
}

win98=$(posing win98)
win2k=$(posing win2k)
qm_reg_add 'HKLM\Software\Microsoft\Internet Explorer' Version REG_SZ 6.00.2600.0000

# The prefix user is an administrator, so result 1 is shown as such.
boxed "administrator rights" 1 'Acme Suite needs administrator rights.' "$PROGRAM" report result=1
boxed "an NT system, on 98" 2 'Acme Suite needs a Windows NT system.' "$win98" report windows=NT
SHOT=prerequisite_windows boxed "Windows XP, on 2000" 3 \
    'Acme Suite needs Microsoft Windows XP or later.' "$win2k" report windows=xp
boxed "Internet Explorer 6.0 SP1, with 6.0" 4 \
    'Acme Suite needs Internet Explorer 6.0 SP1 or later.' "$PROGRAM" report ie=6.0SP1
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;d3d9=d" boxed "DirectX 9.0, without Direct3D 9" 5 \
    'Acme Suite needs DirectX 9.0 or later.' "$PROGRAM" report directx=9.0
boxed "Access 97" 6 'Acme Suite needs Microsoft Access 97 or later.' "$PROGRAM" report access=97
boxed ".NET 1.0 SP1" 7 'Acme Suite needs .NET Framework 1.0 SP1 or later.' "$PROGRAM" report dotnet=1.0SP1
# Windows XP is required and the prefix poses as Windows 7: a later system.
met "XP required, Windows 7" windows=XP ie=6.0 directx=9.0 admin=1
