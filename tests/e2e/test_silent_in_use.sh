#!/bin/bash
# Files in use during a silent installation: a held file of an ordinary
# group asks the in-use question, and No hands it to a temporary file; a held
# shared file takes the temporary file at once. Both are replaced at Wine's
# restart, the log names neither, and the shared count rises at the end of
# each installation. Posing as Windows 98, the replacement is written into
# wininit.ini's "[Rename]" section instead.
set -eu
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/silent_lib.sh"

qm_begin
src=$QM_TMP/src
mkdir -p "$src/app" "$src/shared"
cp "$QM_FIXTURES/inuse/project.toml" "$src/"
printf 'new busy\n' >"$src/app/busy.dat"
printf 'free\n' >"$src/app/free.dat"
printf 'new shared\n' >"$src/shared/common.dat"
qm_pack "$src/project.toml" "$QM_TMP/setup.exe"

target=$(qm_cdrive 'Program Files/InUse Test')
common=$(qm_cdrive 'Program Files/Common Files/InUseShared')
mkdir -p "$target" "$common"
printf 'old busy\n' >"$target/busy.dat"
printf 'old shared\n' >"$common/common.dat"
busy='C:\Program Files\InUse Test\busy.dat'
shared='C:\Program Files\Common Files\InUseShared\common.dat'
counts='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'

ready=$QM_TMP/ready release=$QM_TMP/release
qm_start holder "$QM_TOOLS/holder.exe" "$(qm_winpath "$ready")" "$(qm_winpath "$release")" "$busy" "$shared"
for _ in $(seq 1 200); do [ -f "$ready" ] && break; sleep 0.05; done
qm_assert_file "$ready"

CAPTION='InUse Test Setup'
qm_start setup "$QM_TMP/setup.exe" S
qm_robot wait "$CAPTION"
qm_assert_contains "$(qm_robot text "$CAPTION" 65535)" "The file $busy is in use" "in-use question"
qm_assert_eq warning "$(qm_robot icon "$CAPTION")" "in-use question icon"
# Yes tries again (still held, so the question returns); No gives up.
qm_robot click "$CAPTION" '&Yes'
sleep 0.5
qm_robot wait "$CAPTION"
qm_assert_contains "$(qm_robot text "$CAPTION" 65535)" "The file $busy is in use" "in-use question again"
qm_robot click "$CAPTION" '&No'
# The end of the run asks whether to restart for the pending replacements.
n=0
while :; do
    qm_robot wait "$CAPTION"
    text=$(qm_robot text "$CAPTION" 65535)
    case $text in *"can only be replaced when the computer restarts"*) break ;; esac
    n=$((n + 1))
    [ $n -lt 50 ] || qm_fail "no restart question, last box: $text"
    sleep 0.1
done
qm_assert_eq question "$(qm_robot icon "$CAPTION")" "restart question icon"
qm_robot click "$CAPTION" '&No'
qm_assert_eq 194 "$(qm_finish setup 60)" "exit code (3010, restart needed, low 8 bits)"

qm_assert_eq 'old busy' "$(cat "$target/busy.dat")" "held file before the restart"
qm_assert_eq free "$(cat "$target/free.dat")" "free file"
log=$(cat "$target/uninstall.log")
case $log in *busy.dat* | *common.dat*) qm_fail "the log names a file that waits for the restart" ;; esac
qm_assert_eq 0x1 "$(qm_reg_query "$counts" "$shared")" "shared count after the first installation"
pending=$(qm_reg_query 'HKLM\System\CurrentControlSet\Control\Session Manager' PendingFileRenameOperations)
qm_assert_contains "$pending" "$busy" "pending replacement of the held file"
qm_assert_contains "$pending" "$shared" "pending replacement of the held shared file"

: >"$release"
qm_finish holder >/dev/null
qm_wine wineboot -r
qm_assert_eq 'new busy' "$(cat "$target/busy.dat")" "held file after the restart"
qm_assert_eq 'new shared' "$(cat "$common/common.dat")" "held shared file after the restart"
temps=$(ls "$(user_dir)/Temp")
qm_assert_eq "" "$temps" "temporary files after the restart"

# A second installation, nothing held: the shared file is counted again.
install_silently "$QM_TMP/setup.exe"
qm_assert_eq 0x2 "$(qm_reg_query "$counts" "$shared")" "shared count after the second installation"
grep -qxF "g,\"$shared\"" "$target/uninstall.log" || qm_fail "no shared-file line after the second installation"

# The same under a name the prefix maps to Windows 98: the replacement goes
# into the "[Rename]" section of wininit.ini, after the lines already there
# and before the blank line that ends the section.
cp "$QM_TMP/setup.exe" "$QM_TMP/setup98.exe"
qm_reg_add 'HKCU\Software\Wine\AppDefaults\setup98.exe' Version REG_SZ win98
printf 'old busy\n' >"$target/busy.dat"
wininit=$(qm_cdrive windows/wininit.ini)
printf '[boot]\r\nshell=explorer.exe\r\n\r\n[Rename]\r\nC:\\OLD.DLL=C:\\NEW.TMP\r\n\r\n[other]\r\nx=1\r\n' >"$wininit"
rm -f "$ready" "$release"
qm_start holder "$QM_TOOLS/holder.exe" "$(qm_winpath "$ready")" "$(qm_winpath "$release")" "$busy"
for _ in $(seq 1 200); do [ -f "$ready" ] && break; sleep 0.05; done
qm_assert_file "$ready"
qm_start setup "$QM_TMP/setup98.exe" S
qm_robot wait "$CAPTION"
qm_assert_contains "$(qm_robot text "$CAPTION" 65535)" "The file $busy is in use" "in-use question on 98"
qm_robot click "$CAPTION" '&No'
n=0
while :; do
    qm_robot wait "$CAPTION"
    case $(qm_robot text "$CAPTION" 65535) in *"when the computer restarts"*) break ;; esac
    n=$((n + 1))
    [ $n -lt 50 ] || qm_fail "no restart question on 98"
    sleep 0.1
done
qm_robot click "$CAPTION" '&No'
qm_assert_eq 194 "$(qm_finish setup 60)" "exit code on 98 (3010, low 8 bits)"
temp=$(cd "$(user_dir)/Temp" && ls QMT*.tmp)
short=$(winepath -s "$busy" 2>/dev/null </dev/null | tr -d '\r')
expected=$(printf '[boot]\r\nshell=explorer.exe\r\n\r\n[Rename]\r\nC:\\OLD.DLL=C:\\NEW.TMP\r\n%s=C:\\users\\%s\\Temp\\%s\r\n\r\n[other]\r\nx=1\r' \
    "$short" "$(basename "$(user_dir)")" "$temp")
qm_assert_eq "$expected" "$(cat "$wininit")" "wininit.ini after the installation on 98"
: >"$release"
qm_finish holder >/dev/null
qm_wine wineboot -r
qm_assert_eq 'new busy' "$(cat "$target/busy.dat")" "held file after the restart on 98"
