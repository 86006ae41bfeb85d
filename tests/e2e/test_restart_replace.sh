#!/bin/bash
# Files replaced and deleted at the next restart really are, once Wine
# restarts the prefix: through pending renames (NT family) and through the
# "[Rename]" section of wininit.ini that the program writes when the prefix
# poses as Windows 98. The scheduling is done by the Windows-side test
# program of the same code (test_restart_files.exe --schedule).
set -eu
. "$(dirname "$0")/../rig/lib.sh"

qm_begin
tool=$QM_BUILD/win/test_restart_files.exe
qm_need "$tool"

dir=$(qm_cdrive QR)
mkdir -p "$dir"
printf new >"$dir/NEW1.TMP"
printf old >"$dir/OLD1.DLL"
printf doomed >"$dir/GONE1.TMP"
printf nine >"$dir/NEW2.TMP"
printf old >"$dir/OLD2.DLL"
printf doomed >"$dir/GONE2.TMP"

qm_wine "$tool" --schedule 'C:\QR\NEW1.TMP' 'C:\QR\OLD1.DLL'
qm_wine "$tool" --schedule 'C:\QR\GONE1.TMP'

# The same program under a name the prefix maps to Windows 98.
cp "$tool" "$dir/qmnine.exe"
qm_reg_add 'HKCU\Software\Wine\AppDefaults\qmnine.exe' Version REG_SZ win98
qm_wine 'C:\QR\qmnine.exe' --schedule 'C:\QR\NEW2.TMP' 'C:\QR\OLD2.DLL'
qm_wine 'C:\QR\qmnine.exe' --schedule 'C:\QR\GONE2.TMP'
wininit=$(qm_cdrive 'windows/wininit.ini')
qm_assert_file "$wininit"
expected=$(printf '[Rename]\r\nC:\\QR\\OLD2.DLL=C:\\QR\\NEW2.TMP\r\nNUL=C:\\QR\\GONE2.TMP')
qm_assert_eq "$expected" "$(cat "$wininit")" "wininit.ini before the restart"
qm_assert_eq old "$(cat "$dir/OLD1.DLL")" "nothing replaced before the restart"

qm_wine wineboot -r

qm_assert_eq new "$(cat "$dir/OLD1.DLL")" "pending rename replaced the file"
qm_assert_no_file "$dir/NEW1.TMP"
qm_assert_no_file "$dir/GONE1.TMP"
qm_assert_eq nine "$(cat "$dir/OLD2.DLL")" "wininit.ini replaced the file"
qm_assert_no_file "$dir/NEW2.TMP"
qm_assert_no_file "$dir/GONE2.TMP"
qm_assert_no_file "$wininit"
