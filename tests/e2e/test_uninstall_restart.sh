#!/bin/bash
# The restart the uninstaller asks for when a product file could only be
# scheduled for deletion at the next restart: a file held open during the
# removal is answered No, the holder lets go before the restart question,
# so only a restart can then delete it, and the question is answered Yes.
# Per row: the Windows the prefix poses as, who runs the uninstaller, which
# of Wine's restart helpers its programs can start, and what Yes brings:
#   restarts  the system restarts and the file goes (pending renames on the
#             NT family, wininit.ini on Windows 98). Windows 98 knows no
#             shutdown privilege, so a user without it restarts there too.
#   refused   the error message that the restart failed: on the NT family
#             for a user without the shutdown privilege (restricted token);
#             on Windows 98 when the system refuses the request (Wine's
#             wineboot, which carries it out, cannot start) and so does the
#             system's shutdown program.
#   fallback  the system refuses, and the system's shutdown program is
#             started with "-r -t 00" instead (here a logging stand-in in
#             its place, which restarts nothing).
# After a refused or a fallback request, the file goes at the restart the
# user makes.
set -eu
QM_TIMEOUT=180
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/wizard_lib.sh"
. "$(dirname "$0")/silent_lib.sh"
. "$(dirname "$0")/uninstall_lib.sh"

qm_begin
export QM_PROBE_LOG='C:\probe.log'
target=$(qm_cdrive 'Program Files/Round Trip HeldTest')
shutdown=$(qm_cdrive windows/system32/shutdown.exe)
cp "$shutdown" "$QM_TMP/shutdown.exe"
RESTART_FAILED='The computer could not be restarted. Please restart it yourself.'

# overrides HELPERS: Wine's DLL overrides that leave the uninstaller's
# programs all, shutdown (no wineboot; the shutdown program the one in
# system32, not Wine's own) or none of the restart helpers.
overrides() {
    case $1 in
        all) printf '%s\n' "$WINEDLLOVERRIDES" ;;
        shutdown) printf '%s;wineboot.exe=d;shutdown.exe=n\n' "$WINEDLLOVERRIDES" ;;
        none) printf '%s;wineboot.exe=d;shutdown.exe=d\n' "$WINEDLLOVERRIDES" ;;
    esac
}

while read -r version user helpers outcome; do
    qm_log "restart on $version, $user user, restart helpers: $helpers"
    install_product 1 HeldTest
    hold_busy
    qm_reg_add 'HKCU\Software\Wine' Version REG_SZ "$version"
    [ "$outcome" != fallback ] || cp "$QM_TOOLS/probe.exe" "$shutdown"
    WINEDLLOVERRIDES=$(overrides "$helpers") start_uninstaller HeldTest "$user"
    qm_robot click "$CAP" '&Yes'
    qm_robot -t 30000 expect 'Deleting File' 65535 "$IN_USE"
    qm_robot click 'Deleting File' '&No'
    qm_robot expect "$CAP" 1012 Finish
    qm_robot click "$CAP" 1012
    qm_robot expect "$CAP" 65535 "$RESTART"
    case $version in
        win98) grep -qi '^NUL=.*main\.txt$' <<<"$(scheduled)" || qm_fail "$version: not in wininit.ini: $(scheduled)" ;;
        *) qm_assert_contains "$(qm_reg_query "$PENDING" PendingFileRenameOperations)" "$busy" "$version: scheduled" ;;
    esac
    : >"$release"
    qm_finish holder >/dev/null
    qm_robot click "$CAP" '&Yes'
    case $outcome in
        refused)
            qm_robot expect "$CAP" 65535 "$RESTART_FAILED"
            qm_assert_eq error "$(qm_robot icon "$CAP")" "$version: icon of the restart failure"
            shot "uninstall-restart-failed-$version"
            qm_robot click "$CAP" OK
            ;;
        fallback)
            probe_wait '-r -t 00'
            ;;
    esac
    if [ "$outcome" != restarts ]; then
        wait_copies_gone
        qm_assert_eq "" "$(qm_robot windows)" "$version: windows after the request"
        qm_assert_file "$target/main.txt"
        cp "$QM_TMP/shutdown.exe" "$shutdown"
        rm -f "$(qm_cdrive probe.log)"
        qm_wine wineboot -r
    fi
    n=0
    while [ -e "$target/main.txt" ]; do
        n=$((n + 1))
        [ $n -lt 300 ] || qm_fail "$version: the restart did not remove the held file"
        sleep 0.1
    done
    qm_robot gone "$CAP"
    qm_reg_delete 'HKCU\Software\Wine' Version
done <<'TABLE'
win7  unprivileged all      refused
win98 privileged   none     refused
win98 privileged   shutdown fallback
win98 unprivileged all      restarts
win98 privileged   all      restarts
win7  privileged   all      restarts
TABLE
