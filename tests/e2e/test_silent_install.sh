#!/bin/bash
# A silent installation of the Acme fixture product, made by quillpack and
# run under Wine: every file, time, attribute, shortcut, registry value, INI
# entry and association lands where the project says, the component whose
# condition fails is skipped whole, the shared file is counted, and the
# installation log beside the uninstaller holds exactly the expected lines
# (the uninstall entry's values among them, ahead of the project's own).
set -eu
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/silent_lib.sh"

qm_begin
acme_sources "$QM_TMP/acme"
qm_pack "$QM_TMP/acme/project.toml" "$QM_TMP/setup.exe"

target=$(qm_cdrive 'Program Files/Acme Suite')
# What was there before: a read-only file the installation replaces, a
# registry value it overwrites and an INI file it edits.
mkdir -p "$target/data"
printf 'old\n' >"$target/data/inplace.txt"
chmod 444 "$target/data/inplace.txt"
qm_reg_add 'HKCU\Software\AcmeOld' Existing REG_SZ old
printf '[paths]\r\nlist=a;b\r\ndrop=x\r\nkeep=1\r\n[obsolete]\r\nz=1\r\n' >"$(qm_cdrive acme-existing.ini)"

install_silently "$QM_TMP/setup.exe"

user=$(basename "$(user_dir)")
profile="C:\\users\\$user"
shared='C:\Program Files\Common Files\AcmeShared\qmshared.dat'

# ---- files: content, packaged time, attributes; the skipped component ----
check_file() {  # PATH-BELOW-C CONTENT MODE
    local f
    f=$(qm_cdrive "$1")
    qm_assert_file "$f"
    qm_assert_eq "$2" "$(cat "$f")" "content of $1"
    qm_assert_eq "$QM_PACK_TIME $3" "$(stat -c '%Y %a' "$f")" "time and mode of $1"
}
check_file 'Program Files/Acme Suite/bin/acme.txt' 'main program' 644
check_file 'Program Files/Acme Suite/bin/tools/t.txt' tool 644
check_file 'Program Files/Acme Suite/data/plain.dat' 'stored data' 644
check_file 'Program Files/Acme Suite/data/locked.txt' 'read only' 444
check_file 'Program Files/Acme Suite/data/inplace.txt' replaced 644
check_file 'Program Files/Common Files/AcmeShared/qmshared.dat' 'shared lib' 644
check_file 'Program Files/Common Files/acme-top.dat' top 644
check_file 'Program Files/Acme Suite/docs/more.txt' more 644
for f in manual.txt big1.txt big2.txt; do
    cmp "$QM_TMP/acme/app/docs/$f" "$target/docs/$f" || qm_fail "compressed $f differs"
done
qm_assert_no_file "$target/extras"
qm_assert_eq 0x1 "$(qm_reg_query 'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs' "$shared")" \
    "shared count"

# ---- the uninstaller: the program without its package ----------------------
start=$(od -An -tu2 -j18 -N2 "$QM_TMP/setup.exe" | tr -d ' ')
high=$(od -An -tu2 -j32 -N2 "$QM_TMP/setup.exe" | tr -d ' ')
image=$((high * 65536 + start))
qm_assert_eq "$image" "$(stat -c %s "$target/uninstall.exe")" "size of the uninstaller"
cmp -n "$image" "$QM_TMP/setup.exe" "$target/uninstall.exe" || qm_fail "uninstaller differs from the image"

# ---- shortcuts -------------------------------------------------------------
for lnk in "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Acme Suite/Acme.lnk" \
    "Desktop/Acme.lnk"; do
    qm_assert_file "$(user_dir)/$lnk"
done

# ---- registry ----------------------------------------------------------------
suite='HKCU\Software\Acme\Suite'
qm_assert_eq 'C:\Program Files\Acme Suite' "$(qm_reg_query "$suite" Path)" "REG_SZ value"
qm_assert_eq '%SystemRoot%\acme' "$(qm_reg_query "$suite" Expand)" "REG_EXPAND_SZ value"
qm_assert_eq 0A0B10FF "$(qm_reg_query "$suite" Blob)" "REG_BINARY value"
qm_assert_eq 0x2a "$(qm_reg_query "$suite" Count)" "REG_DWORD value"
qm_reg_export "$suite\\Lists" "$QM_TMP/lists.reg"
qm_assert_contains "$(cat "$QM_TMP/lists.reg")" '@=hex(7):6f,00,6e,00,65,00,00,00,74,00,77,00,6f,00,00,00,00,00' \
    "REG_MULTI_SZ default value"
qm_assert_eq new "$(qm_reg_query 'HKCU\Software\AcmeOld' Existing)" "overwritten value"
qm_reg_export 'HKCR\.acm' "$QM_TMP/acm.reg"
qm_assert_contains "$(cat "$QM_TMP/acm.reg")" '@="Acme.Document"' "association class"
qm_reg_export 'HKCR\Acme.Document\shell\open\command' "$QM_TMP/command.reg"
qm_assert_contains "$(cat "$QM_TMP/command.reg")" '@="\"C:\\Program Files\\Acme Suite\\bin\\acme.txt\" \"%1\""' \
    "association command"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\AcmeSuite'
qm_assert_eq 'Acme Suite' "$(qm_reg_query "$uninstall_key" DisplayName)" "DisplayName"
qm_assert_eq 'C:\Program Files\Acme Suite\uninstall.exe' "$(qm_reg_query "$uninstall_key" UninstallString)" \
    "UninstallString"

# ---- INI files ---------------------------------------------------------------------
qm_assert_eq "$(printf '[paths]\nlist=a;b;acme\nkeep=1')" "$(tr -d '\r' <"$(qm_cdrive acme-existing.ini)")" \
    "edited INI file"
qm_assert_eq "$(printf '[main]\ndir=C:\\Program Files\\Acme Suite')" \
    "$(tr -d '\r' <"$target/data/conf/acme.ini")" "new INI file"

# ---- the installation log, line for line ----------------------------------------
programs="$profile\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"
cat >"$QM_TMP/expected.log" <<LOG
=== Quillmount log file ===
Acme Suite
AcmeSuite
0,0xC88C00,0x2000000,0x1000000,0x1000000,Tahoma,0x0,Tahoma,0x0
a,"C:\\Program Files\\Acme Suite"
a,"C:\\Program Files\\Acme Suite\\bin"
b,"C:\\Program Files\\Acme Suite\\bin\\acme.txt"
a,"C:\\Program Files\\Acme Suite\\bin\\tools"
b,"C:\\Program Files\\Acme Suite\\bin\\tools\\t.txt"
a,"C:\\Program Files\\Acme Suite\\docs"
b,"C:\\Program Files\\Acme Suite\\docs\\big1.txt"
b,"C:\\Program Files\\Acme Suite\\docs\\big2.txt"
b,"C:\\Program Files\\Acme Suite\\docs\\manual.txt"
a,"C:\\Program Files\\Acme Suite\\data"
b,"C:\\Program Files\\Acme Suite\\data\\inplace.txt"
b,"C:\\Program Files\\Acme Suite\\data\\locked.txt"
b,"C:\\Program Files\\Acme Suite\\data\\plain.dat"
a,"C:\\Program Files\\Common Files\\AcmeShared"
g,"$shared"
b,"C:\\Program Files\\Common Files\\acme-top.dat"
b,"C:\\Program Files\\Acme Suite\\DOCS\\more.txt"
b,"C:\\Program Files\\Acme Suite\\uninstall.exe"
b,"C:\\Program Files\\Acme Suite\\uninstall.log"
a,"$programs\\Acme Suite"
h,"$programs\\Acme Suite\\Acme.lnk"
h,"$profile\\Desktop\\Acme.lnk"
h,"$profile\\Temp\\Acme.lnk"
e,2,"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AcmeSuite"
c,2,"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AcmeSuite","InstallLocation"
c,2,"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AcmeSuite","DisplayIcon"
c,2,"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AcmeSuite","EstimatedSize"
c,2,"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AcmeSuite","NoModify"
c,2,"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AcmeSuite","NoRepair"
c,2,"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AcmeSuite","QuietUninstallString"
e,1,"Software\\Acme"
e,1,"Software\\Acme\\Suite"
c,1,"Software\\Acme\\Suite","Path"
c,1,"Software\\Acme\\Suite","Expand"
c,1,"Software\\Acme\\Suite","Blob"
c,1,"Software\\Acme\\Suite","Count"
e,1,"Software\\Acme\\Suite\\Lists"
c,1,"Software\\Acme\\Suite\\Lists",""
e,1,"Software\\AcmeOld"
c,1,"Software\\AcmeOld","Existing"
a,"C:\\Program Files\\Acme Suite\\data\\conf"
b,"C:\\Program Files\\Acme Suite\\data\\conf\\acme.ini"
e,0,".acm",1
e,0,"Acme.Document",1
d,C:\\Program Files\\Acme Suite\\bin\\cleanup.exe,/quiet,,1,1,0
f,C:\\Program Files\\Acme Suite\\bin\\acme.dll,DllUnregisterServer,,,1,
e,2,"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AcmeSuite",1
LOG
if ! cmp -s "$QM_TMP/expected.log" "$target/uninstall.log"; then
    diff "$QM_TMP/expected.log" "$target/uninstall.log" >&2 || true
    qm_fail "the installation log differs from the expected lines"
fi
# Lines end in a single line feed, nothing else.
qm_assert_eq 0 "$(tr -cd '\r' <"$target/uninstall.log" | wc -c)" "carriage returns in the log"

# Nothing of the run stays in the temporary folder but the Quick Launch
# shortcut, which Wine's missing Quick Launch folder puts there.
qm_assert_eq "Acme.lnk" "$(ls "$(user_dir)/Temp")" "temporary folder after the run"
