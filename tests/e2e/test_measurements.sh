#!/bin/bash
# What stage 0 measures, from what the machine records: the Internet
# Explorer code from its version text, build number or version index; the
# DirectX version as the runtime's libraries are there or switched off
# (with the probe's debug texts), and the 8.0/8.1 registry rule; the Access
# code from the file version of the program its App Paths entry names; the
# .NET Framework code from the registry of each release. Values are written
# into this test's own prefix and read by the Windows-side prerequisite test
# program in its measure mode.
set -eu
. "$(dirname "$0")/../rig/lib.sh"

qm_begin
PROGRAM=$QM_BUILD/win/test_prerequisites.exe
qm_need "$PROGRAM"
IE='HKLM\Software\Microsoft\Internet Explorer'
IE_OLD='HKLM\Software\Microsoft\Windows\Internet Explorer'
ACCESS='HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\MSACCESS.EXE'
NDP='HKLM\Software\Microsoft\NET Framework Setup\NDP'
DOTNET10_COMPONENT='HKLM\Software\Microsoft\Active Setup\Installed Components\{78705f0d-e8db-4b2d-8193-982bdda15ecd}'

# measured NAME: one measurement of a fresh run (debug texts kept in
# $QM_TMP/measure.err).
measured() {
    WINEDEBUG=warn+debugstr qm_wine "$PROGRAM" measure >"$QM_TMP/measure.out" 2>"$QM_TMP/measure.err" ||
        qm_fail "measure run failed: $(cat "$QM_TMP/measure.err")"
    head -1 "$QM_TMP/measure.out" | tr -d '\r' | tr ' ' '\n' | sed -n "s/^$1=//p"
}

expect() {  # expect NAME VALUE WHAT
    qm_assert_eq "$2" "$(measured "$1")" "$3"
}

# ---- Internet Explorer --------------------------------------------------------
expect ie 19 "the prefix's own IE 11 (\"9.11.<build>\")"
for c in 5.00.2918.0:10 5.00.2919.6307:11 6.0:18 4.72.3110.8:8 5.50.4807.2300:17 6.00.2800.1106:19; do
    qm_reg_add "$IE" Version REG_SZ "${c%%:*}"
    expect ie "${c##*:}" "IE version text ${c%%:*}"
done
qm_reg_delete "$IE" Version
qm_reg_delete "$IE" svcVersion
qm_reg_add "$IE_OLD" Build REG_SZ 1158
expect ie 3 "IE build text 1158 (3.0)"
qm_reg_add "$IE_OLD" Build REG_DWORD 1300
expect ie 5 "IE build number 1300 (3.02)"
qm_reg_delete "$IE_OLD" Build
qm_reg_add "$IE_OLD" IVer REG_SZ 101
expect ie 2 "IE version index 101"
qm_reg_delete "$IE_OLD" IVer
expect ie 0 "no IE recorded"

# ---- DirectX --------------------------------------------------------------------
expect directx 900 "the full runtime"
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;d3d9=d" expect directx 800 "without Direct3D 9"
qm_reg_add 'HKLM\Software\Microsoft\DirectX' Version REG_SZ 4.08.01.0881
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;d3d9=d" expect directx 801 "without Direct3D 9, version text 4.08.01"
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;d3d9=d;d3d8=d" expect directx 700 "without Direct3D 8 and 9"
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;dinput=d" expect directx 200 "without DirectInput"
grep -q "Couldn't LoadLibrary DInput" "$QM_TMP/measure.err" || qm_fail "no debug text for the missing DirectInput"
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;ddraw=d" expect directx 0 "without DirectDraw"

# ---- Access -----------------------------------------------------------------------
expect access 0 "no Access recorded"
set_access() {
    wine reg add "$ACCESS" /ve /d "$1" /f >"$QM_TMP/reg.out" 2>&1 </dev/null || qm_fail "reg add $ACCESS"
}
set_access "$(qm_winpath "$QM_TOOLS/versioned.dll")"
expect access 2 "a program of version 8.0.0.4122 (97 SR1)"
set_access "$(qm_winpath "$QM_TOOLS/selfversioned.dll")"
expect access 0 "a version no release has (5.6.7.0)"
set_access 'C:\no\such\msaccess.exe'
expect access 0 "a missing program"

# ---- .NET Framework ---------------------------------------------------------------
expect dotnet 0 "no release recorded"
qm_reg_add "$NDP\\v1.1.4322" Install REG_DWORD 1
expect dotnet 5 "1.1"
qm_reg_add "$NDP\\v1.1.4322" SP REG_DWORD 1
expect dotnet 6 "1.1 SP1"
qm_reg_add "$NDP\\v2.0.50727" Install REG_DWORD 1
qm_reg_add "$NDP\\v2.0.50727" SP REG_DWORD 2
expect dotnet 8 "2.0 SP2 meets what needs 2.0 SP1"
qm_reg_add 'HKLM\Software\Microsoft\.NETFramework\Policy\v1.0' 3705 REG_SZ 3321-3705
qm_reg_add "$DOTNET10_COMPONENT" Version REG_SZ 1,0,3705,2
expect dotnet 8 "1.0 SP2 beside 1.1 and 2.0: the newest counts"
qm_reg_delete "$NDP\\v1.1.4322"
qm_reg_delete "$NDP\\v2.0.50727"
expect dotnet 3 "1.0 SP2"
qm_reg_add "$DOTNET10_COMPONENT" Version REG_SZ 1,0,3705
expect dotnet 1 "1.0 without a service-pack number"
