#!/bin/bash
# Rollback of a silent installation: the fixture product has one failing
# item in each phase (file, shortcut, registry, INI, association). Each case
# answers Yes to the questions before its phase and No to its own (or posts
# the quit message to the worker instead); the machine must then be as it
# was, except that what the installation replaced keeps its new content, and
# no rollback log or temporary file may remain. The same prefix serves every
# case, so each rollback must also leave it fit for the next.
set -eu
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/silent_lib.sh"

qm_begin
src=$QM_TMP/src
mkdir -p "$src/app" "$src/shared"
cp "$QM_FIXTURES/rollback/project.toml" "$src/"
printf 'a\n' >"$src/app/a.txt"
printf 'new\n' >"$src/app/a-replaced.txt"
printf 'blocked\n' >"$src/app/blocked.txt"
printf 'shared\n' >"$src/shared/rb.dat"
qm_pack "$src/project.toml" "$QM_TMP/setup.exe"

CAPTION='Rollback Test Setup'
target=$(qm_cdrive 'Program Files/Rollback Test')
# Folders where a file and a shortcut must go make those two items fail.
mkdir -p "$target/blocked.txt" "$target/blocked.lnk"
printf 'old\n' >"$target/a-replaced.txt"
# An empty folder the installation uses must survive its rollback.
mkdir -p "$(qm_cdrive 'Program Files/Common Files/RollbackShared')"
qm_reg_add 'HKCU\Software\RollbackTestOld' Kept REG_SZ old
# The system's list of shared files exists, with another program's count.
qm_reg_add 'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs' 'C:\other\other.dll' REG_DWORD 1

KEYS=('HKCU\Software\RollbackTest' 'HKCR\.rbt' 'HKCR\RollbackTest.Doc' 'HKCR\.rbx'
    'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\RollbackTest'
    'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs')
# a-replaced.txt is left out: a replaced file keeps its new content.
snapshot() {
    snapshot_files "$1.files"
    grep -v 'Rollback Test/a-replaced.txt ' "$1.files" >"$1.kept" || true
    snapshot_keys "$1.keys" "${KEYS[@]}"
}
# Start-up itself creates the shell folders the prefix lacks: a run of the
# plain program (no package; it only says so) makes them before the snapshot.
qm_start plain "$QM_EXE"
qm_robot wait Quillmount
qm_robot click Quillmount OK
qm_finish plain >/dev/null
snapshot "$QM_TMP/before"

# next_box PREVIOUS-TEXT: waits for a question whose text differs from the
# last one answered (the next box has the same caption) and prints it.
next_box() {
    local text n=0
    while :; do
        qm_robot wait "$CAPTION" >/dev/null
        text=$(qm_robot text "$CAPTION" 65535) || text=
        [ -n "$text" ] && [ "$text" != "$1" ] && break
        n=$((n + 1))
        [ $n -lt 100 ] || qm_fail "no new question after \"$1\""
        sleep 0.1
    done
    printf '%s\n' "$text"
}

# run_case STOP-AT HOW EXPECTED-TEXT: Yes to the questions before number
# STOP-AT, then at that one: No, or quit (the quit message posted to the
# worker's thread while its question is open, then Yes).
run_case() {
    local stop=$1 how=$2 expected=$3 i text= rc
    qm_log "case: stop at question $stop by $how"
    qm_start setup "$QM_TMP/setup.exe" S
    for i in $(seq 1 "$stop"); do
        text=$(next_box "$text")
        if [ "$i" -lt "$stop" ]; then
            qm_robot click "$CAPTION" '&Yes'
        elif [ "$how" = quit ]; then
            qm_wine "$QM_TOOLS/quitter.exe" "$CAPTION" || qm_fail "cannot post the quit message"
            # The box may already have gone with the quit message.
            wine "$QM_TOOLS/robot.exe" -t 2000 click "$CAPTION" '&Yes' >"$QM_TMP/click.out" 2>&1 \
                </dev/null || true
        else
            qm_robot click "$CAPTION" '&No'
        fi
    done
    qm_assert_contains "$text" "$expected" "question $stop"
    # Once the shared group was installed, undoing it asks about the file
    # that nothing uses any more.
    if [ "$stop" -gt 1 ]; then
        qm_robot wait 'Shared File Detected'
        qm_robot click 'Shared File Detected' '&Yes'
    fi
    rc=$(qm_finish setup 60)
    qm_assert_eq 2 "$rc" "exit code"
    snapshot "$QM_TMP/after"
    assert_same "$QM_TMP/before.kept" "$QM_TMP/after.kept" \
        "stop at $stop by $how: files differ from before the installation"
    assert_same "$QM_TMP/before.keys" "$QM_TMP/after.keys" \
        "stop at $stop by $how: registry differs from before the installation"
    qm_assert_eq new "$(cat "$target/a-replaced.txt")" "replaced file after the rollback"
}

run_case 1 no 'blocked.txt cannot be opened'
run_case 2 no 'shortcut C:\Program Files\Rollback Test\blocked.lnk cannot be created'
# The registry phase overwrote a value that existed: it keeps its new data.
qm_assert_eq old "$(qm_reg_query 'HKCU\Software\RollbackTestOld' Kept)" "value before the registry phase"
run_case 3 no 'registry key HKPD\Software\RollbackTest cannot be created'
qm_assert_eq new "$(qm_reg_query 'HKCU\Software\RollbackTestOld' Kept)" "value after the registry phase"
run_case 4 no 'folder C:\bad?folder cannot be created'
run_case 5 no 'file type .rbx cannot be registered'
run_case 2 quit 'blocked.lnk cannot be created'

# Yes to every question: the installation completes without the failed
# items, none of which is logged, and ends with the errors notice.
qm_log "case: Yes to every question"
qm_start setup "$QM_TMP/setup.exe" S
text=
for i in 1 2 3 4 5; do
    text=$(next_box "$text")
    qm_robot click "$CAPTION" '&Yes'
done
text=$(next_box "$text")
qm_assert_contains "$text" "finished, but some items could not be installed" "errors notice"
qm_assert_eq warning "$(qm_robot icon "$CAPTION")" "errors notice icon"
qm_robot click "$CAPTION" OK
qm_assert_eq 2 "$(qm_finish setup 60)" "exit code"
log=$(cat "$target/uninstall.log")
qm_assert_contains "$log" 'b,"C:\Program Files\Rollback Test\a.txt"' "installed file in the log"
for skipped in 'blocked.txt"' 'blocked.lnk"' 'HKPD' '".rbx"'; do
    case $log in *"$skipped"*) qm_fail "the log names the skipped item $skipped" ;; esac
done
qm_assert_eq new "$(cat "$target/a-replaced.txt")" "replaced file"
[ -d "$target/blocked.txt" ] || qm_fail "the folder in the file's way was touched"
