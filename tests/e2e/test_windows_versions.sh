#!/bin/bash
# The Windows version as every system Wine can pose as measures it: the
# version code, the NT and 95 tests, and which Windows requirement rows a
# product would pass or fail there (Wine's 98 reports the second edition's
# service-pack text " A ", its 95 none). Then the real setup program, made by
# quillpack with a Windows requirement and a start-up program: the start-up
# program runs only where the requirement is met, including on the systems
# after Server 2003, which meet every requirement.
set -eu
. "$(dirname "$0")/../rig/lib.sh"

qm_begin
PROGRAM=$QM_BUILD/win/test_prerequisites.exe
qm_need "$PROGRAM"
APPDEFAULTS='HKCU\Software\Wine\AppDefaults'

# posing VERSION FILE NAME: a copy of FILE, named NAME, that Wine tells it
# runs on VERSION.
posing() {
    cp "$2" "$QM_TMP/$3"
    qm_reg_add "$APPDEFAULTS\\$3" Version REG_SZ "$1"
    printf '%s\n' "$QM_TMP/$3"
}

# Per version: code, NT, 95, then the check's result for the requirements
# NT 95OSR2 NT4 98 98SE ME 2000 XP 2003 (0 met, 2 not NT, 3 older Windows).
while read -r version expected; do
    copy=$(posing "$version" "$PROGRAM" "qm-$version.exe")
    qm_wine "$copy" measure >"$QM_TMP/measure.out" 2>"$QM_TMP/measure.err" ||
        qm_fail "$version: measure run failed"
    line1=$(sed -n 1p "$QM_TMP/measure.out" | tr -d '\r')
    line2=$(sed -n 2p "$QM_TMP/measure.out" | tr -d '\r')
    actual="$(printf '%s\n' "$line1" | tr ' ' '\n' | sed -n 's/^\(windows\|nt\|win95\)=//p' | tr '\n' ' ')"
    actual="$actual$(printf '%s\n' "$line2" | tr ' ' '\n' | sed -n 's/^[^=]*=//p' | tr '\n' ' ')"
    qm_assert_eq "$expected" "${actual% }" "$version: code, NT, 95 and the Windows rows"
done <<'TABLE'
win95   1 0 1 2 3 3 3 3 3 3 3 3
win98   5 0 0 2 0 0 0 0 3 3 3 3
winme   6 0 0 2 0 0 0 0 0 3 3 3
nt351   3 1 0 0 0 0 3 3 3 3 3 3
nt40    3 1 0 0 0 0 3 3 3 3 3 3
win2k   7 1 0 0 0 0 0 0 0 0 3 3
winxp   8 1 0 0 0 0 0 0 0 0 0 3
win2003 9 1 0 0 0 0 0 0 0 0 0 0
vista   10 1 0 0 0 0 0 0 0 0 0 0
win7    10 1 0 0 0 0 0 0 0 0 0 0
win8    10 1 0 0 0 0 0 0 0 0 0 0
win10   10 1 0 0 0 0 0 0 0 0 0 0
TABLE

# ---- the real setup program --------------------------------------------------
probe=$(qm_winpath "$QM_TOOLS/probe.exe")
export QM_PROBE_LOG='C:\probe.log'
log=$(qm_cdrive probe.log)

# setup_for REQUIREMENT: a setup program requiring that Windows.
setup_for() {
    local src=$QM_TMP/product-$1
    mkdir -p "$src/app"
    printf 'versions\r\n' >"$src/app/readme.txt"
    cat >"$src/project.toml" <<TOML
[product]
name = "Versions"
key = "Versions"
install_path = "<ProgramFiles>\\\\Versions"
uninstall = false

[[files]]
source = "app"

[requirements]
windows = "$1"

[[run]]
program = '$probe'
arguments = "start-up"
page = "startup"
TOML
    qm_pack "$src/project.toml" "$QM_TMP/setup-$1.exe"
}

# installs REQUIREMENT VERSION RAN: a silent setup on VERSION; RAN is 1 when
# its start-up program must have run.
installs() {
    local copy before after
    copy=$(posing "$2" "$QM_TMP/setup-$1.exe" "setup-$1-$2.exe")
    before=$(cat "$log" 2>/dev/null | wc -l)
    qm_start setup "$copy" S
    # A refused machine hears why, as in the wizard, and nothing is installed.
    if [ "$3" = 0 ]; then
        qm_robot wait 'Versions Setup'
        qm_assert_eq warning "$(qm_robot icon 'Versions Setup')" "$1 on $2: requirement box"
        qm_robot click 'Versions Setup' OK
        qm_assert_eq 3 "$(qm_finish setup 60)" "$1 on $2: exit code of the silent setup"
        qm_assert_no_file "$(qm_cdrive 'Program Files/Versions')"
    else
        qm_assert_eq 0 "$(qm_finish setup 60)" "$1 on $2: exit code of the silent setup"
    fi
    after=$(cat "$log" 2>/dev/null | wc -l)
    qm_assert_eq "$3" "$((after - before))" "$1 on $2: start-up program runs"
    rm -rf "$(qm_cdrive 'Program Files/Versions')"
}

setup_for XP
setup_for NT
installs XP win2k 0
installs XP winxp 1
installs XP win10 1
installs NT win98 0
installs NT nt40 1
