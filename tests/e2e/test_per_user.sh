#!/bin/bash
# A per_user product, installed and removed by a user who may write neither
# HKLM nor Program Files, silently and through the wizard.
#
# The user: the test runs without the power to pass over file permissions
# (like the Wine processes it starts), and Program Files is read-only, so
# nothing can be made there; every setup program and probe runs through
# "restricted.exe no-admin", as a user whose Administrators group counts only to deny;
# every key of HKLM lets Administrators write and everyone else only read.
# The denial is shown first: the probe can write neither a file nor a folder
# in Program Files nor a value into HKLM\Software, its Uninstall key or
# HKLM\Software\Classes, while it can in the user's own places; the same
# product built for the machine fails and leaves nothing. (Wine checks a
# key's rights when the key is opened, not when a new key is made below a
# locked one; new keys under HKLM show in the comparison of the registry
# exports before and after instead.)
#
# Then the per_user product installs silently into the user's local
# application data with its entry under HKCU, its association under
# HKCU\Software\Classes (also the HKCR registry entry), its shortcuts (a
# common desktop one too) in the user's own folders, its shared file as an
# ordinary file, and nothing new in HKLM; installed again over itself and
# removed with "uninstall.exe S", the machine's files and whole registry are
# as before. The wizard offers the user's local application data as the
# destination folder and installs there alike; removed, the machine is as
# before again.
set -eu
if [ -z "${QM_PER_USER_ISOLATED:-}" ]; then
    export QM_PER_USER_ISOLATED=1
    exec setpriv --bounding-set=-dac_override,-dac_read_search --inh-caps=-dac_override,-dac_read_search "$0" "$@"
fi
QM_TIMEOUT=120
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/silent_lib.sh"
. "$(dirname "$0")/uninstall_lib.sh"
. "$(dirname "$0")/wizard_lib.sh"

qm_begin
program_files=$(qm_cdrive 'Program Files')
chmod 555 "$program_files"
# The rig's clean-up runs last, with the test's exit status.
trap 'rc=$?; set +e; chmod 755 "$program_files"; (exit $rc); _qm_end' EXIT

RIGHTS=$(qm_winpath "$QM_TOOLS/rights.exe")
NAME='PerUser Test'
KEY=PerUserTest
USER_ENTRY="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$KEY"
user=$(user_dir)
user_win='C:\users\'${user##*/}
local_app=$user/AppData/Local
target=$local_app/Programs/$NAME
target_win="$user_win\\AppData\\Local\\Programs\\$NAME"

# as_user NAME COMMAND-LINE: runs the command line as the limited user, in
# the background (qm_finish NAME gives its exit code).
as_user() { qm_start "$1" "$QM_TOOLS/restricted.exe" no-admin "$2"; }
# user_rights ARGS...: what rights.exe says when the limited user runs it.
user_rights() {
    local line="\"$RIGHTS\"" a
    for a in "$@"; do line="$line \"$a\""; done
    as_user rights "$line"
    qm_assert_eq 0 "$(qm_finish rights)" "rights.exe $*"
    tr -d '\r' <"$QM_TMP/rights.out"
}

# default_of KEY: the key's default value (a text).
default_of() {
    wine reg query "$1" /ve >"$QM_TMP/reg.out" 2>&1 </dev/null || qm_fail "no key $1"
    tr -d '\r' <"$QM_TMP/reg.out" | sed -n 's/^ *(Default) \+REG_SZ \+//p'
}

# ---- the product ----------------------------------------------------------------

src=$QM_TMP/src
mkdir -p "$src/app/docs" "$src/shared"
printf 'main\r\n' >"$src/app/main.txt"
printf 'manual\r\n' >"$src/app/docs/manual.txt"
printf 'shared\r\n' >"$src/shared/qmpu-shared.dat"
cat >"$src/project.toml" <<TOML
[product]
name = "$NAME"
key = "$KEY"
per_user = true
version = "1.0"

[[files]]
source = "app"

[[files]]
source = "shared"
destination = "%InstallPath%\\\\shared"
shared = true

[[shortcuts]]
name = "Manual"
target = "%InstallPath%\\\\docs\\\\manual.txt"

[[shortcuts]]
name = "$NAME"
where = "common_desktop"
target = "%InstallPath%\\\\main.txt"

[[registry]]
root = "HKCU"
key = "Software\\\\QmPerUser"
name = "Path"
data = "%InstallPath%"

[[registry]]
root = "HKCR"
key = "QmPerUser.Note\\\\ShellNew"
name = "NullFile"

[[associations]]
extension = ".qmpu"
class = "QmPerUser.Note"
description = "PerUser Test note"
command = "\"%InstallPath%\\\\main.txt\" \"%1\""
TOML
qm_pack "$src/project.toml" "$QM_TMP/setup.exe"
sed -e '/^per_user/d' -e 's/^key = "PerUserTest"/key = "PerUserMachine"/' "$src/project.toml" >"$src/machine.toml"
qm_pack "$src/machine.toml" "$QM_TMP/machine.exe"
SETUP=$(qm_winpath "$QM_TMP/setup.exe")

# ---- the user and the denial -------------------------------------------------------

qm_log "case: the user may write neither HKLM nor Program Files"
# The session's desktop belongs to the prefix user: started by the limited
# user's first window it would run with the limited rights and fail (it
# writes display settings into HKLM). A robot waiting all along for a window
# that never comes keeps it there between the programs.
QM_TIMEOUT=600 qm_start keeper "$QM_TOOLS/robot.exe" -t 600000 wait 'Desktop keeper of test_per_user'
qm_robot windows >/dev/null
# Wine's shell asks for write access to the list of profiles when it looks up
# the user's folders, which Windows' own does not: that key stays open.
qm_wine "$QM_TOOLS/rights.exe" lock 'Software\Microsoft\Windows NT\CurrentVersion\ProfileList' >"$QM_TMP/lock.txt" || qm_fail "locking HKLM: $(cat "$QM_TMP/lock.txt")"
qm_assert_eq user "$(user_rights who)" "the limited user is no administrator"
qm_assert_eq administrator "$(qm_wine "$QM_TOOLS/rights.exe" who | tr -d '\r')" "the prefix user is one"
for key in 'HKLM\Software' 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' 'HKLM\Software\Classes'; do
    qm_assert_eq 5 "$(user_rights key "$key")" "the user writing into $key"
done
qm_assert_eq 0 "$(user_rights key 'HKCU\Software\QmRightsProbe')" "the user writing into HKCU"
qm_assert_eq 'file 5 folder 5' "$(user_rights folder 'C:\Program Files')" "the user writing into Program Files"
qm_assert_eq 'file 0 folder 0' "$(user_rights folder "$user_win\AppData\Local")" "the user writing into local app data"

# The shell folders that start-up itself creates are made before the snapshots.
# (The plain program has no package and only says so.)
as_user plain "\"$(qm_winpath "$QM_EXE")\""
qm_robot wait Quillmount
qm_robot click Quillmount OK
qm_finish plain >/dev/null
# The whole machine: every file and folder of drive C and the whole registry.
# machine_part FILE OUT: the HKEY_LOCAL_MACHINE keys of a registry snapshot.
machine_part() { awk '/^\[/ { keep = index($0, "[HKEY_LOCAL_MACHINE") == 1 } keep' "$1" >"$2"; }
snapshot_drive "$QM_TMP/drive-before.txt"
snapshot_registry "$QM_TMP/registry-before.txt"
machine_part "$QM_TMP/registry-before.txt" "$QM_TMP/machine-before.txt"

# The same product built for the machine cannot be installed by this user.
as_user machine "\"$(qm_winpath "$QM_TMP/machine.exe")\" S /NOBOXES /LOG=$user_win\\machine.log"
qm_assert_eq 2 "$(qm_finish machine 60)" "exit code of the machine-wide product"
qm_assert_contains "$(tr -d '\r' <"$user/machine.log")" 'C:\Program Files\PerUser Test' "the machine product's log"
rm -f "$user/machine.log"
snapshot_drive "$QM_TMP/drive-machine.txt"
assert_same "$QM_TMP/drive-before.txt" "$QM_TMP/drive-machine.txt" "the failed machine-wide installation left files"

# remove_and_compare: the silent removal by the user, then the drive and the
# whole registry as before the installation.
remove_and_compare() {
    as_user remove "\"$target_win\\uninstall.exe\" S"
    qm_assert_eq 0 "$(qm_finish remove 60)" "exit code of the silent removal"
    wait_gone "$target"
    wait_copies_gone
    snapshot_drive "$QM_TMP/drive-after.txt"
    assert_same "$QM_TMP/drive-before.txt" "$QM_TMP/drive-after.txt" "files differ from before the installation"
    snapshot_registry "$QM_TMP/registry-after.txt"
    assert_same "$QM_TMP/registry-before.txt" "$QM_TMP/registry-after.txt" "the registry differs from before the installation"
}

# ---- silent installation ------------------------------------------------------------

qm_log "case: installed silently for the user alone"
as_user setup "\"$SETUP\" S"
qm_assert_eq 0 "$(qm_finish setup 60)" "exit code of the per-user setup"
for f in main.txt docs/manual.txt shared/qmpu-shared.dat uninstall.exe uninstall.log; do qm_assert_file "$target/$f"; done
qm_assert_eq "$NAME" "$(qm_reg_query "$USER_ENTRY" DisplayName)" "DisplayName under HKCU"
qm_assert_eq "$target_win\\uninstall.exe" "$(qm_reg_query "$USER_ENTRY" UninstallString)" "UninstallString"
qm_assert_eq "$target_win" "$(qm_reg_query "$USER_ENTRY" InstallLocation)" "InstallLocation"
qm_assert_eq "\"$target_win\\uninstall.exe\" S" "$(qm_reg_query "$USER_ENTRY" QuietUninstallString)" "QuietUninstallString"
qm_assert_eq "$target_win" "$(qm_reg_query 'HKCU\Software\QmPerUser' Path)" "the product's HKCU value"
qm_assert_eq QmPerUser.Note "$(default_of 'HKCU\Software\Classes\.qmpu')" "the association"
qm_assert_eq "\"$target_win\\main.txt\" \"%1\"" \
    "$(default_of 'HKCU\Software\Classes\QmPerUser.Note\shell\open\command')" "the open command"
qm_reg_exists 'HKCU\Software\Classes\QmPerUser.Note\ShellNew' NullFile || qm_fail "the HKCR entry is not in the user's classes"
qm_assert_file "$(user_shell_dir programs)/$NAME/Manual.lnk"
qm_assert_file "$(user_shell_dir desktop)/$NAME.lnk"
qm_assert_no_file "$(qm_cdrive 'users/Public/Desktop')/$NAME.lnk"
log=$(tr -d '\r' <"$target/uninstall.log")
qm_assert_contains "$log" "e,1,\"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$KEY\",1" "the entry's log line"
qm_assert_contains "$log" 'e,1,"Software\Classes\.qmpu",1' "the association's log line"
qm_assert_contains "$log" "b,\"$target_win\\shared\\qmpu-shared.dat\"" "the shared file's log line"
case $log in *$'\ng,'*) qm_fail "shared counts in the log: $log" ;; esac
snapshot_registry "$QM_TMP/registry-installed.txt"
machine_part "$QM_TMP/registry-installed.txt" "$QM_TMP/machine-installed.txt"
assert_same "$QM_TMP/machine-before.txt" "$QM_TMP/machine-installed.txt" "the installation changed HKLM"

# ---- installed again, then removed ---------------------------------------------------------

qm_log "case: installed over itself, then removed silently"
as_user again "\"$SETUP\" S"
qm_assert_eq 0 "$(qm_finish again 60)" "exit code of the second installation"
qm_assert_eq "$log" "$(tr -d '\r' <"$target/uninstall.log")" "the log after installing again"
remove_and_compare

# ---- the wizard -----------------------------------------------------------------------------

qm_log "case: the wizard offers the user's local application data and installs there"
CAP="$NAME Setup"
as_user wizard "\"$SETUP\""
qm_robot wait "$CAP"
qm_robot click "$CAP" 1011
qm_robot expect "$CAP" p1001 'Choose the destination folder'
qm_assert_eq "$target_win" "$(qm_robot text "$CAP" 1018)" "the destination folder offered"
qm_robot click "$CAP" 1011
qm_robot expect "$CAP" p1001 'Choose the Start Menu folder'
qm_robot click "$CAP" 1011
qm_robot expect "$CAP" p1001 'Ready to install'
qm_robot click "$CAP" 1011
qm_robot -t 60000 expect "$CAP" p1001 'Setup complete'
qm_robot click "$CAP" 1012
qm_assert_eq 0 "$(qm_finish wizard 30)" "exit code of the wizard"
qm_assert_file "$target/main.txt"
qm_assert_eq "$NAME" "$(qm_reg_query "$USER_ENTRY" DisplayName)" "DisplayName after the wizard"
snapshot_registry "$QM_TMP/registry-wizard.txt"
machine_part "$QM_TMP/registry-wizard.txt" "$QM_TMP/machine-wizard.txt"
assert_same "$QM_TMP/machine-before.txt" "$QM_TMP/machine-wizard.txt" "the wizard's installation changed HKLM"
remove_and_compare
