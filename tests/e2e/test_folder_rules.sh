#!/bin/bash
# The placeholder rules that depend on the system and on what it recorded:
# the common folders become the user's own on 95 and 98 and stay common on
# NT 4 and later; <QuickLaunch> and <IE> fall back to the temporary folder
# until the folder or the setup path exists; 98 puts <CommonAppData> below
# the all-users profile even when the registry names another folder, and
# records it only where nothing was recorded; <AllUsers> follows the profile
# list. Then access checks on folders of the prefix, a proven denial
# included. Resolved by the Windows-side folder test program in its folders
# and access modes, in this test's own prefix.
set -eu
. "$(dirname "$0")/../rig/lib.sh"

qm_begin
PROGRAM=$QM_BUILD/win/test_folders.exe
qm_need "$PROGRAM"
APPDEFAULTS='HKCU\Software\Wine\AppDefaults'
SHELL_FOLDERS='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders'
PROFILES='HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList'

posing() {  # posing VERSION: the program's copy that runs on VERSION
    cp "$PROGRAM" "$QM_TMP/qm-folders-$1.exe"
    qm_reg_add "$APPDEFAULTS\\qm-folders-$1.exe" Version REG_SZ "$1"
    printf '%s\n' "$QM_TMP/qm-folders-$1.exe"
}

resolve() {  # resolve PROGRAM: every placeholder into $QM_TMP/folders.txt
    qm_wine "$1" folders >"$QM_TMP/folders.out" 2>"$QM_TMP/folders.err" || qm_fail "folders run failed"
    tr -d '\r' <"$QM_TMP/folders.out" >"$QM_TMP/folders.txt"
}

folder() {  # folder POSITION: from the last resolve
    sed -n "s/^$1 //p" "$QM_TMP/folders.txt"
}

same() {  # same POSITION OTHER WHAT: two positions resolve alike
    qm_assert_eq "$(folder "$2")" "$(folder "$1")" "$3"
}

# ---- common folders per system --------------------------------------------------
resolve "$(posing win95)"
same 2 9 "95: <CommonDesktop> is the user's desktop"
same 3 11 "95: <CommonFavorites> is the user's favorites"
same 5 17 "95: <CommonPrograms> is the user's Programs menu"
same 6 20 "95: <CommonStartMenu> is the user's start menu"
same 7 21 "95: <CommonStartup> is the user's startup folder"
same 28 15 "95: <CommonDocuments> is the user's documents"
resolve "$(posing nt40)"
qm_assert_eq 'C:\users\Public\Desktop' "$(folder 2)" "NT 4: <CommonDesktop>"
same 28 15 "NT 4: <CommonDocuments> is the user's documents"
resolve "$PROGRAM"
qm_assert_eq 'C:\users\Public\Desktop' "$(folder 2)" "Windows 7: <CommonDesktop>"
qm_assert_eq 'C:\users\Public\Documents' "$(folder 28)" "Windows 7: <CommonDocuments>"
qm_assert_contains "$(folder 5)" 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs' "Windows 7: <CommonPrograms>"

# ---- fallbacks to the temporary folder ---------------------------------------------
temp=$(folder 23)
qm_assert_contains "$temp" 'Temp' "<Temp>"
qm_assert_eq "$temp" "$(folder 18)" "<QuickLaunch> without its folder"
qm_assert_eq "$temp" "$(folder 10)" "<IE> without the setup path"
quick="$(folder 0)\\Microsoft\\Internet Explorer\\Quick Launch"
mkdir -p "$(qm_unixpath "$quick")"
qm_reg_add 'HKLM\Software\Microsoft\IE Setup\Setup' Path REG_SZ 'C:\Program Files\Internet Explorer'
resolve "$PROGRAM"
qm_assert_eq "$quick" "$(folder 18)" "<QuickLaunch> once its folder exists"
qm_assert_eq 'C:\Program Files\Internet Explorer\iexplore.exe' "$(folder 10)" "<IE> from the setup path"

# ---- <CommonAppData> on 98 -------------------------------------------------------------
qm_assert_eq 'C:\ProgramData' "$(folder 27)" "<AllUsers> from the profile list's shared data folder"
win98=$(posing win98)
resolve "$win98"
expected="$(folder 27)\\Application Data"
qm_assert_eq "$expected" "$(folder 1)" "98: <CommonAppData> below the all-users folder"
same 2 9 "98: <CommonDesktop> is the user's desktop"
[ -d "$(qm_unixpath "$expected")" ] || qm_fail "98: $expected was not created"
qm_assert_eq 'C:\ProgramData' "$(qm_reg_query "$SHELL_FOLDERS" 'Common AppData')" "98: a recorded folder stays recorded"
qm_reg_delete "$SHELL_FOLDERS" 'Common AppData'
resolve "$win98"
qm_assert_eq "$expected" "$(folder 1)" "98: <CommonAppData> with nothing recorded"
qm_assert_eq "$expected" "$(qm_reg_query "$SHELL_FOLDERS" 'Common AppData')" "98: recorded where nothing was"

# ---- <AllUsers> from the profile list ------------------------------------------------
qm_reg_add "$PROFILES" AllUsersProfile REG_SZ 'All Users'
resolve "$PROGRAM"
qm_assert_eq 'C:\users\All Users' "$(folder 27)" "<AllUsers> as profiles directory and all-users name"

# ---- access checks ------------------------------------------------------------------------
mkdir -p "$(qm_cdrive open)" "$(qm_cdrive locked)"
chmod 555 "$(qm_cdrive locked)"
access() {  # access PATH RIGHT EXPECTED WHAT
    qm_wine "$PROGRAM" access "$1" "$2" >"$QM_TMP/access.out" 2>"$QM_TMP/access.err" || qm_fail "access run failed"
    qm_assert_eq "$3" "$(tr -d '\r' <"$QM_TMP/access.out")" "$4"
}
access 'C:\open' 2 'result=0 status=1' "adding a file to a writable folder"
access 'C:\locked' 2 'result=0 status=0' "adding a file to a read-only folder: a proven denial"
access 'C:\locked' 4 'result=0 status=0' "adding a subfolder to a read-only folder"
access 'C:\locked' 0x40000000 'result=0 status=0' "writing a read-only folder"
access 'C:\no\such\folder' 2 'result=3 status=1' "a missing folder: the error, status still TRUE"
chmod 755 "$(qm_cdrive locked)"
