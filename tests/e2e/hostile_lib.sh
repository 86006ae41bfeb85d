# Helpers of the tests that install under hostile conditions (killed setups,
# full drives, big files, two setups at once): a small product made on the
# spot, the setup program's temporary files, a whole-machine snapshot to
# compare with, and a Wine drive on a small file system of its own.

# setup_leftovers: the setup program's temporary files (rollback logs,
# uninstaller images, replacement files) in the prefix, one path a line.
setup_leftovers() {
    find "$WINEPREFIX/drive_c/users" -name 'QMT*.tmp' 2>/dev/null | LC_ALL=C sort
}

# machine_snapshot FILE KEY...: files below drive_c, the given registry keys
# and the setup program's temporary files, for a comparison with cmp.
machine_snapshot() {
    local out=$1
    shift
    snapshot_files "$out.files"
    snapshot_keys "$out.keys" "$@"
    setup_leftovers >"$out.temp"
    cat "$out.files" "$out.keys" "$out.temp" >"$out"
}

# assert_same_machine BEFORE AFTER WHAT: the two snapshots are equal.
assert_same_machine() { assert_same "$1" "$2" "$3: the machine differs from before"; }

# box_says CAPTION: waits for a message box and prints its text.
box_says() {
    qm_robot wait "$1" >/dev/null
    qm_robot text "$1" 65535
}

# small_drive LETTER KIB: a tmpfs of KIB KiB mounted below the test's
# scratch folder and mapped as drive LETTER: of the prefix; prints its Linux
# path. drop_small_drives unmounts them all (call it from the test's exit
# path, before the scratch folder goes).
small_drive() {
    local dir=$QM_TMP/drive-$1
    mkdir -p "$dir"
    mount -t tmpfs -o "size=${2}k,mode=0777" qmtest "$dir" || qm_fail "cannot mount a tmpfs on $dir"
    ln -sfn "$dir" "$WINEPREFIX/dosdevices/$(printf '%s' "$1" | tr A-Z a-z):"
    printf '%s\n' "$dir"
}

drop_small_drives() {
    local d
    qm_stop_wine
    for d in $(awk -v t="$QM_TMP/drive-" 'index($2, t) == 1 { print $2 }' /proc/mounts); do
        umount "$d" 2>/dev/null || umount -l "$d" 2>/dev/null || true
    done
}

# fill_drive DIR LEAVE: a filler file takes all free space of DIR's file
# system but LEAVE bytes (0: all of it).
fill_drive() {
    local free
    rm -f "$1/filler"
    free=$(( $(stat -f -c '%a*%S' "$1") ))
    [ "$free" -gt "$2" ] || return 0
    head -c $((free - $2)) /dev/zero >"$1/filler" 2>/dev/null || true
}
