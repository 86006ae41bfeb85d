# Helpers of the silent-installation tests: the Acme fixture product (its
# source files are made here, so the read-only bit and the times are exact),
# building a setup program with quillpack, a silent run, and snapshots of
# the machine's files and registry keys to compare before and after.

QM_FIXTURES=$QM_ROOT/tests/e2e/fixtures

# acme_sources DIR: the Acme product's project and source files in DIR.
acme_sources() {
    local d=$1
    mkdir -p "$d/app/bin/tools" "$d/app/docs" "$d/data" "$d/extras" "$d/shared" "$d/top" "$d/moredocs"
    cp "$QM_FIXTURES/acme/project.toml" "$d/"
    printf 'main program\n' >"$d/app/bin/acme.txt"
    printf 'tool\n' >"$d/app/bin/tools/t.txt"
    # Large and repetitive enough to be stored compressed.
    for i in $(seq 1 200); do printf 'Acme manual line %d\n' "$i"; done >"$d/app/docs/manual.txt"
    # Two large compressed files: the second is inflated beside the first.
    seq 1 100000 >"$d/app/docs/big1.txt"
    seq 7 7 700000 >"$d/app/docs/big2.txt"
    printf 'stored data\n' >"$d/data/plain.dat"
    printf 'read only\n' >"$d/data/locked.txt"
    chmod 444 "$d/data/locked.txt"
    printf 'replaced\n' >"$d/data/inplace.txt"
    printf 'extra\n' >"$d/extras/extra.txt"
    printf 'shared lib\n' >"$d/shared/qmshared.dat"
    printf 'top\n' >"$d/top/acme-top.dat"
    printf 'more\n' >"$d/moredocs/more.txt"
}

# install_silently SETUP.exe: runs it with the silent switch; it must end
# by itself with exit code 0.
install_silently() {
    qm_start setup "$1" S
    qm_assert_eq 0 "$(qm_finish setup 60)" "exit code of the silent setup"
}

# user_dir: the Linux path of the prefix user's profile folder.
user_dir() {
    local u
    for u in "$WINEPREFIX"/drive_c/users/*; do
        [ "${u##*/}" = Public ] || { printf '%s\n' "$u"; return; }
    done
}

# snapshot_files FILE: every path below drive_c with size and mode, except
# Wine's own folders, which change by themselves.
snapshot_files() {
    (cd "$WINEPREFIX/drive_c" &&
        find . -path ./windows -prune -o -path './users/*/AppData/Local' -prune -o \
            -printf '%p %s %m\n' | LC_ALL=C sort) >"$1"
}

# snapshot_keys FILE KEY...: the exported keys (missing ones noted).
snapshot_keys() {
    local out=$1 key
    shift
    : >"$out"
    for key in "$@"; do
        if qm_reg_exists "$key"; then
            qm_reg_export "$key" "$QM_TMP/key.txt"
            cat "$QM_TMP/key.txt" >>"$out"
        else
            printf 'missing %s\n' "$key" >>"$out"
        fi
    done
}

# start_coded NAME PROGRAM [ARGS...]: PROGRAM (a Linux or a Windows path) run
# through exitcode.exe, which reports its full exit code: a Linux shell sees
# only the low 8 bits of a Wine program's code.
start_coded() {
    local name=$1 program=$2
    shift 2
    case $program in /*) program=$(qm_winpath "$program") ;; esac
    qm_start "$name" "$QM_TOOLS/exitcode.exe" "$program" "$@"
}

# finish_coded NAME [SECONDS]: the full exit code of a program started with
# start_coded, once it has ended.
finish_coded() {
    local rc
    rc=$(qm_finish "$1" "${2:-60}")
    [ "$rc" = 0 ] || qm_fail "exitcode.exe for $1 ended with $rc: $(cat "$QM_TMP/$1.err")"
    tr -d '\r\n' <"$QM_TMP/$1.out"
}

# prepare_machine [PROGRAM]: one run of the bare program (or of PROGRAM, a
# copy of it) makes the shell folders a fresh prefix lacks, so that a
# snapshot taken next stays as it is.
prepare_machine() {
    qm_start plain "${1:-$QM_EXE}"
    qm_robot wait Quillmount
    qm_robot click Quillmount OK
    qm_finish plain >/dev/null
}

# snapshot_drive FILE: every file and folder of drive C (sizes of files,
# modes of all), without the lines that the extended regular expression
# DRIVE_NOISE matches (the test's own files).
snapshot_drive() {
    (cd "$WINEPREFIX/drive_c" && find . \( -type d -printf '%p/ %m\n' \) -o -printf '%p %s %m\n' |
        LC_ALL=C sort | grep -v -E "${DRIVE_NOISE:-^$}") >"$1"
}

# assert_same BEFORE AFTER WHAT: the two snapshots are equal, else the test
# fails with WHAT and their differences.
assert_same() {
    diff "$1" "$2" >"$QM_TMP/diff.txt" || qm_fail "$3: $(cat "$QM_TMP/diff.txt")"
}

# snapshot_registry FILE: the whole registry as the registry editor exports
# it, in UTF-8, without the keys named in the extended regular expression
# REGISTRY_NOISE (with their subkeys), which the session changes by itself.
snapshot_registry() {
    wine regedit /E "$(qm_winpath "$QM_TMP/all.reg")" >"$QM_TMP/regedit.out" 2>&1 </dev/null ||
        qm_fail "regedit /E: $(cat "$QM_TMP/regedit.out")"
    iconv -f UTF-16 -t UTF-8 "$QM_TMP/all.reg" | tr -d '\r' |
        REGISTRY_NOISE=${REGISTRY_NOISE:-^$} awk '
            /^\[/ { skip = substr($0, 2, length($0) - 2) ~ ENVIRON["REGISTRY_NOISE"] }
            !skip' >"$1"
}
