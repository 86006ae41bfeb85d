#!/bin/bash
# The options after the silent switch, as a deployment script uses them, and
# the Add/Remove Programs entry. /D= puts the product in a folder with blanks
# in its name: files, the installation log, registry values and the entry
# follow it, letter case kept; /LOG= appends a plain-text account of the
# run. With /NOBOXES the cases that ask questions (an unusable folder, a file
# in use, a drive that fills up) end by themselves with no window, installed
# or exactly as before, and the log says why. An option the program does not
# know is refused before anything changes: a box listing the options, or
# with /NOBOXES only exit code 1 and a line in the log. Every value of the
# uninstall entry is read back with its type, and the removal takes the key.
# Undoing a shared file without boxes keeps it, as the question advises.
#
# Drive S: is a 1 MiB file system made for the test, too small for the
# product; the test runs in its own mount namespace so it goes with it.
set -eu
if [ -z "${QM_OPTIONS_ISOLATED:-}" ]; then
    export QM_OPTIONS_ISOLATED=1
    exec unshare --mount "$0" "$@"
fi
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/silent_lib.sh"

qm_begin
mkdir -p "$QM_TMP/small"
mount -t tmpfs -o size=1m tmpfs "$QM_TMP/small"
# The rig's clean-up runs last, with the test's exit status.
trap 'rc=$?; set +e; umount -l "$QM_TMP/small"; (exit $rc); _qm_end' EXIT
ln -s "$QM_TMP/small" "$WINEPREFIX/dosdevices/s:"

src=$QM_TMP/src
mkdir -p "$src/app/bin"
printf 'notes\r\n' >"$src/app/notes.txt"
printf 'tool\r\n' >"$src/app/bin/tool.exe"
head -c 1500000 /dev/zero >"$src/app/big.dat"   # more than drive S: holds
cat >"$src/project.toml" <<'TOML'
[product]
name = "Options Test"
key = "OptionsTest"
install_path = "<ProgramFiles>\\Options Test"
restart = true
version = "1.2.3"
publisher = "\"Quoted\" Makers, Inc"
url = "https://example.org/options"
help_url = "https://example.org/options/help"
icon = "bin\\tool.exe,1"

[[files]]
source = "app"

[[registry]]
root = "HKCU"
key = "Software\\OptionsTest"
name = "Folder"
data = "%InstallPath%"
TOML
qm_pack "$src/project.toml" "$QM_TMP/setup.exe"
SETUP=$QM_TMP/setup.exe
ENTRY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\OptionsTest'
KEYS=('HKCU\Software\OptionsTest' "$ENTRY" 'HKLM\System\CurrentControlSet\Control\Session Manager')

# Start-up itself creates the shell folders the prefix lacks: a run of the
# plain program (no package; it only says so) makes them before a snapshot.
qm_start plain "$QM_EXE"
qm_robot wait Quillmount
qm_robot click Quillmount OK
qm_finish plain >/dev/null

snapshot() {
    snapshot_files "$1.files"
    (cd "$QM_TMP/small" && find . | LC_ALL=C sort) >>"$1.files"
    snapshot_keys "$1.keys" "${KEYS[@]}"
}

# same_as BEFORE CASE: files and keys as in the snapshot BEFORE.
same_as() {
    snapshot "$QM_TMP/after"
    local part
    for part in files keys; do
        cmp -s "$1.$part" "$QM_TMP/after.$part" || {
            diff "$1.$part" "$QM_TMP/after.$part" >&2 || true
            qm_fail "$2: $part differ from before the run"
        }
    done
}

# run_quietly NAME ARGS...: runs the setup program, which must end by itself;
# while it runs, the robot must find no window. Prints the exit code.
run_quietly() {
    local name=$1 seen=
    shift
    qm_start "$name" "$SETUP" "$@"
    while [ ! -f "$QM_TMP/$name.rc" ]; do
        seen=$seen$(qm_robot windows)
    done
    [ -z "$seen" ] || qm_fail "$name: windows appeared: $seen"
    qm_finish "$name" 60
}

# log_says LOG TEXT...: the run's log holds each text in a line of its own.
log_says() {
    local log=$1 text
    shift
    for text in "$@"; do
        tr -d '\r' <"$log" | grep -qxF -- "$text" || {
            tr -d '\r' <"$log" >&2
            qm_fail "the run's log lacks the line: $text"
        }
    done
}

# log_ends LOG RC: the log's last line is the end with the exit code the
# process gave (the shell sees its low eight bits).
log_ends() {
    local last code
    last=$(tr -d '\r' <"$1" | tail -n 1)
    code=${last#End of the run, exit code }
    [ "$code" != "$last" ] || qm_fail "the run's log does not end with the end of the run: $last"
    qm_assert_eq "$2" $((code % 256)) "exit code in the log"
}

# entry_value NAME: "TYPE DATA" of a value of the uninstall entry.
entry_value() {
    wine reg query "$ENTRY" /v "$1" >"$QM_TMP/entry.out" 2>/dev/null </dev/null || return 1
    tr -d '\r' <"$QM_TMP/entry.out" | awk -v name="$1" '
        { line = $0; sub(/^ +/, "", line) }
        substr(line, 1, length(name) + 1) == name " " {
            rest = substr(line, length(name) + 1); sub(/^ +/, "", rest)
            type = rest; sub(/ .*/, "", type)
            data = substr(rest, length(type) + 1); sub(/^ +/, "", data)
            print type " " data; exit
        }'
}

# ---- an unknown option: refused before anything changes ------------------------
snapshot "$QM_TMP/clean"
qm_log "case: unknown option with boxes"
qm_start refused "$SETUP" S '/D=C:\Elsewhere' /QUIET
qm_robot wait Quillmount
text=$(qm_robot text Quillmount 65535)
for says in 'Cannot use the option /QUIET' '/D=folder' '/LOG=file' '/NOBOXES'; do
    qm_assert_contains "$text" "$says" "the refusal"
done
qm_assert_eq error "$(qm_robot icon Quillmount)" "icon of the refusal"
qm_robot click Quillmount OK
qm_assert_eq 1 "$(qm_finish refused 30)" "exit code of the refusal"
same_as "$QM_TMP/clean" "unknown option"

qm_log "case: unknown option without boxes"
rc=$(run_quietly refused2 s /noboxes '/LOG=C:\refused log.txt' /D)
qm_assert_eq 1 "$rc" "exit code of the quiet refusal"
log=$(qm_cdrive 'refused log.txt')
log_says "$log" 'Message: Cannot use the option /D  After the silent switch S these options are accepted: /D=folder	the installation folder /LOG=file	a log of the run (appended) /NOBOXES	no message boxes: each question gets its safe default answer  A value with blanks is quoted whole: "/D=C:\My Apps\Notes"' \
    'Answered without a box: OK'
log_ends "$log" 1
rm -f "$log"
same_as "$QM_TMP/clean" "unknown option without boxes"

# ---- /D= with blanks, /LOG=: a success ------------------------------------------
# Without /NOBOXES the product's restart question is asked; its answer is
# logged too.
qm_log "case: /D= and /LOG= on a success"
qm_start install "$SETUP" S '/D=C:\My Apps\Options Test' '/LOG=C:\Run Logs.txt'
qm_robot wait 'Options Test Setup'
qm_robot click 'Options Test Setup' '&No'
qm_assert_eq 0 "$(qm_finish install 60)" "exit code of the installation"
folder='C:\My Apps\Options Test'
target=$(qm_cdrive 'My Apps/Options Test')
qm_assert_eq "$(printf 'notes\r\n')" "$(cat "$target/notes.txt")" "installed file"
qm_assert_file "$target/uninstall.exe"
qm_assert_no_file "$(qm_cdrive 'Program Files/Options Test')"
qm_assert_eq "$folder" "$(qm_reg_query 'HKCU\Software\OptionsTest' Folder)" "registry value"
installed_log=$(cat "$target/uninstall.log")
for line in 'a,"C:\My Apps"' "a,\"$folder\"" "b,\"$folder\\notes.txt\"" "b,\"$folder\\uninstall.exe\""; do
    qm_assert_contains "$installed_log" "$line" "installation log"
done
log=$(qm_cdrive 'Run Logs.txt')
log_says "$log" 'Requirements met' "Installing into $folder" 'folder: "C:\My Apps"' \
    "folder: \"$folder\"" "file: \"$folder\\bin\\tool.exe\"" "file: \"$folder\\notes.txt\"" \
    "registry value: 1,\"Software\\OptionsTest\",\"Folder\"" \
    "registry value: 2,\"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OptionsTest\",\"QuietUninstallString\"" \
    "registry key: 2,\"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OptionsTest\",1" \
    'Installation completed' 'Question: The computer must be restarted to finish the installation.  Restart now?' \
    'Answer: No'
first=$(head -n 1 "$log" | tr -d '\r')
case $first in
    'Start '[0-9][0-9][0-9][0-9]-*' S "/D=C:\My Apps\Options Test" "/LOG=C:\Run Logs.txt"') ;;
    *) qm_fail "the log's first line is not the start of the run: $first" ;;
esac
tr -d '\r' <"$log" | grep -q '^Measured: Windows [0-9]*, Internet Explorer [0-9]*, DirectX [0-9]*, Access [0-9-]*, \.NET [0-9-]*, administrator [01]$' ||
    qm_fail "no measurements in the log"
log_ends "$log" 0
# The log is text in the ANSI code page, not UTF-16.
[ "$(tr -d '\000' <"$log" | wc -c)" = "$(wc -c <"$log")" ] || qm_fail "the log holds NUL bytes"

# ---- the uninstall entry, value by value ------------------------------------------
size=$(( ($(stat -c %s "$src/app/notes.txt") + $(stat -c %s "$src/app/bin/tool.exe") +
    $(stat -c %s "$src/app/big.dat") + 1023) / 1024 ))
while IFS='|' read -r name want; do
    qm_assert_eq "$want" "$(entry_value "$name")" "uninstall entry value $name"
done <<EOF
DisplayName|REG_SZ Options Test
UninstallString|REG_SZ $folder\\uninstall.exe
InstallLocation|REG_SZ $folder
DisplayIcon|REG_SZ $folder\\bin\\tool.exe,1
EstimatedSize|REG_DWORD $(printf '0x%x' "$size")
NoModify|REG_DWORD 0x1
NoRepair|REG_DWORD 0x1
QuietUninstallString|REG_SZ "$folder\\uninstall.exe" S
DisplayVersion|REG_SZ 1.2.3
Publisher|REG_SZ "Quoted" Makers, Inc
URLInfoAbout|REG_SZ https://example.org/options
HelpLink|REG_SZ https://example.org/options/help
EOF

# The installed uninstaller removes the entry with the product.
CAP='OptionsTest Uninstall'
qm_start uninstall "$folder\\uninstall.exe"
qm_robot wait "$CAP"
qm_robot click "$CAP" '&Yes'
qm_robot expect "$CAP" 65535 'Options Test has been succesfully removed from your computer.'
qm_robot click "$CAP" OK
qm_assert_eq 0 "$(qm_finish uninstall 30)" "exit code of the uninstaller"
qm_reg_exists "$ENTRY" && qm_fail "the uninstall entry is left after the removal"
qm_reg_exists 'HKCU\Software\OptionsTest' && qm_fail "the product's key is left after the removal"
qm_assert_no_file "$target/notes.txt"

# ---- /NOBOXES: an unusable folder stops and rolls back ------------------------------
snapshot "$QM_TMP/clean"
qm_log "case: /NOBOXES with an unusable folder"
rc=$(run_quietly bad S /NOBOXES '/D=C:\bad?folder' '/LOG=C:\bad.txt')
log=$(qm_cdrive bad.txt)
log_says "$log" 'Installing into C:\bad?folder' 'Answered without a box: No' \
    'Installation stopped; what it had done is rolled back'
tr -d '\r' <"$log" | grep -q '^Question: .*C:\\bad?folder cannot be created' || {
    cat "$log" >&2
    qm_fail "the log does not name the failed folder"
}
log_ends "$log" "$rc"
rm -f "$log"
same_as "$QM_TMP/clean" "unusable folder"

# ---- /NOBOXES: a full drive stops and rolls back ---------------------------------------
qm_log "case: /NOBOXES on a drive too small"
rc=$(run_quietly full S '/D=S:\Options Test' /NOBOXES '/LOG=C:\full.txt')
log=$(qm_cdrive full.txt)
log_says "$log" 'Installing into S:\Options Test' 'folder: "S:\Options Test"' 'Answered without a box: Cancel' \
    'Installation stopped; what it had done is rolled back' 'Undoing folder: "S:\Options Test"'
tr -d '\r' <"$log" | grep -q '^Question: .*S:\\Options Test\\big.dat' || {
    cat "$log" >&2
    qm_fail "the log does not name the file the drive could not take"
}
log_ends "$log" "$rc"
rm -f "$log"
same_as "$QM_TMP/clean" "full drive"

# ---- /NOBOXES: a file in use waits for the restart, which is not made -----------------
qm_log "case: /NOBOXES with a file in use"
mkdir -p "$(qm_cdrive 'In Use')"
printf 'old\r\n' >"$(qm_cdrive 'In Use/notes.txt')"
busy='C:\In Use\notes.txt'
ready=$QM_TMP/ready release=$QM_TMP/release
qm_start holder "$QM_TOOLS/holder.exe" "$(qm_winpath "$ready")" "$(qm_winpath "$release")" "$busy"
for _ in $(seq 1 200); do [ -f "$ready" ] && break; sleep 0.05; done
qm_assert_file "$ready"
rc=$(run_quietly inuse S /NOBOXES '/D=C:\In Use' '/LOG=C:\inuse.txt')
log=$(qm_cdrive inuse.txt)
log_says "$log" "Question: The file $busy is in use by another program.  Close that program and click Yes to try again, or click No to replace the file when the computer restarts." \
    'Answered without a box: No' 'Installation completed' \
    'Question: The computer must be restarted to finish the installation.  Restart now?'
[ "$(tr -d '\r' <"$log" | grep -c '^Answered without a box: No$')" = 2 ] || qm_fail "not two questions answered No"
log_ends "$log" "$rc"
: >"$release"
qm_finish holder >/dev/null
# Installed, with the held file replaced at the restart that was not made.
qm_assert_file "$(qm_cdrive 'In Use/uninstall.exe')"
qm_assert_eq "$(printf 'old\r\n')" "$(cat "$(qm_cdrive 'In Use/notes.txt')")" "held file before a restart"
pending=$(qm_reg_query 'HKLM\System\CurrentControlSet\Control\Session Manager' PendingFileRenameOperations)
qm_assert_contains "$pending" "$busy" "pending replacement of the held file"

# ---- /NOBOXES: the rollback's shared-file question keeps the file -------------------
# A second product: a shared file, then a registry key that cannot be made.
mkdir -p "$src/shared"
printf 'shared\r\n' >"$src/shared/opt-shared.dat"
cat >"$src/shared.toml" <<'TOML'
[product]
name = "Shared Options"
key = "SharedOptions"

[[files]]
source = "shared"
destination = "<CommonFiles>\\SharedOptions"
shared = true

[[registry]]
root = "HKPD"
key = "Software\\SharedOptions"
name = "Bad"
data = "1"
TOML
qm_pack "$src/shared.toml" "$QM_TMP/shared-setup.exe"
SETUP=$QM_TMP/shared-setup.exe
KEYS=('HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\SharedOptions'
    'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs')
shared='C:\Program Files\Common Files\SharedOptions\opt-shared.dat'
# The system's list of shared files exists, with another program's count.
qm_reg_add 'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs' 'C:\other\other.dll' REG_DWORD 1
snapshot "$QM_TMP/clean"
qm_log "case: /NOBOXES undoing a shared file"
rc=$(run_quietly shared S /NOBOXES '/LOG=C:\shared.txt')
log=$(qm_cdrive shared.txt)
log_says "$log" "shared file: \"$shared\"" \
    'Installation stopped; what it had done is rolled back' "Undoing shared file: \"$shared\"" \
    'Answered without a box: No'
tr -d '\r' <"$log" | grep -q '^Question: The registry key HKPD\\Software\\SharedOptions cannot be created\.' ||
    qm_fail "the log lacks the registry question"
tr -d '\r' <"$log" | grep -q '^Question: The system indicates that the following shared file is no longer used by any programs\.' ||
    qm_fail "the log lacks the shared-file question"
[ "$(tr -d '\r' <"$log" | grep -c '^Answered without a box: No$')" = 2 ] || qm_fail "not two questions answered No"
log_ends "$log" "$rc"
rm -f "$log"
# Everything is as before but the kept file and its folder; its count is gone.
qm_assert_eq "$(printf 'shared\r\n')" "$(cat "$(qm_cdrive 'Program Files/Common Files/SharedOptions/opt-shared.dat')")" "kept shared file"
qm_reg_exists 'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs' "$shared" && qm_fail "a count of the kept file"
rm -rf "$(qm_cdrive 'Program Files/Common Files/SharedOptions')"
same_as "$QM_TMP/clean" "undone shared file"
