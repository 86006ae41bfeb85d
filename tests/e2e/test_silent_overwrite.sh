#!/bin/bash
# The overwrite and version rules of a silent installation, one file group
# per case: the existing file is newer or older by time, by version, has no
# version resource, or the group never overwrites. Each target ends up with
# the packaged or its old content as the rules say, and the installation log
# lists the file only where it was written.
set -eu
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/silent_lib.sh"

qm_begin
src=$QM_TMP/src
mkdir -p "$src"

# Libraries with a version resource and nothing else.
make_library() {  # OUT VERSION(a,b,c,d)
    printf '1 VERSIONINFO\nFILEVERSION %s\nBEGIN\nEND\n' "$2" >"$QM_TMP/v.rc"
    i686-w64-mingw32-windres "$QM_TMP/v.rc" -O coff -o "$QM_TMP/v.o" &&
        i686-w64-mingw32-gcc -shared -nostdlib -Wl,--entry,0 -o "$1" "$QM_TMP/v.o" ||
        qm_fail "cannot make a library of version $2"
}
make_library "$QM_TMP/v1.dll" 1,0,0,0
make_library "$QM_TMP/v2.dll" 2,0,0,0
make_library "$QM_TMP/v3.dll" 3,0,0,0

NEWER=1800000000 OLDER=1600000000 SAME=$QM_PACK_TIME
# case | overwrite | version | packaged file | existing file | existing time | replaced
CASES='
newer-time-older    newer     time    text  text  OLDER yes
newer-time-newer    newer     time    text  text  NEWER no
notolder-time-same  not-older time    text  text  SAME  yes
notolder-time-newer not-older time    text  text  NEWER no
older-time-newer    older     time    text  text  NEWER yes
older-time-older    older     time    text  text  OLDER no
newer-version-v1    newer     version v2    v1    NEWER yes
newer-version-v3    newer     version v2    v3    OLDER no
newer-version-none  newer     version v2    text  NEWER yes
older-version-v3    older     version v2    v3    OLDER yes
newer-both-v1-newer newer     both    v2    v1    NEWER no
newer-both-v1-older newer     both    v2    v1    OLDER yes
newer-both-none     newer     both    v2    text  OLDER yes
never               never     ignore  text  text  OLDER no
always-newer        always    time    text  text  NEWER yes
newer-missing       newer     time    text  none  OLDER yes
'

file_of() {  # KIND: the source of a packaged or existing file
    case $1 in text) printf '%s\n' "$QM_TMP/text" ;; *) printf '%s\n' "$QM_TMP/$1.dll" ;; esac
}
printf 'packaged\n' >"$QM_TMP/text"
printf '[product]\nname = "Overwrite Test"\nuninstall = true\n' >"$src/project.toml"
target=$(qm_cdrive 'Program Files/Overwrite Test')
while read -r name overwrite version packaged existing when replaced; do
    [ -n "$name" ] || continue
    mkdir -p "$src/$name" "$target/$name"
    cp "$(file_of "$packaged")" "$src/$name/f.bin"
    printf '\n[[files]]\nsource = "%s"\ndestination = "%%InstallPath%%\\\\%s"\noverwrite = "%s"\nversion = "%s"\n' \
        "$name" "$name" "$overwrite" "$version" >>"$src/project.toml"
    if [ "$existing" != none ]; then
        if [ "$existing" = text ]; then printf 'old\n' >"$target/$name/f.bin"; else cp "$(file_of "$existing")" "$target/$name/f.bin"; fi
        touch -d "@${!when}" "$target/$name/f.bin"
    fi
    cp "$target/$name/f.bin" "$QM_TMP/$name.before" 2>/dev/null || : >"$QM_TMP/$name.before"
done <<<"$CASES"
qm_pack "$src/project.toml" "$QM_TMP/setup.exe"

install_silently "$QM_TMP/setup.exe"

log=$target/uninstall.log
qm_assert_file "$log"
while read -r name overwrite version packaged existing when replaced; do
    [ -n "$name" ] || continue
    line="b,\"C:\\Program Files\\Overwrite Test\\$name\\f.bin\""
    if [ "$replaced" = yes ]; then
        cmp -s "$(file_of "$packaged")" "$target/$name/f.bin" || qm_fail "$name: not replaced"
        qm_assert_eq "$SAME" "$(stat -c %Y "$target/$name/f.bin")" "$name: packaged time"
        grep -qxF "$line" "$log" || qm_fail "$name: no log line for the replaced file"
    else
        cmp -s "$QM_TMP/$name.before" "$target/$name/f.bin" || qm_fail "$name: replaced against the rules"
        qm_assert_eq "${!when}" "$(stat -c %Y "$target/$name/f.bin")" "$name: time kept"
        ! grep -qxF "$line" "$log" || qm_fail "$name: log line for a file left alone"
    fi
    grep -qxF "a,\"C:\\Program Files\\Overwrite Test\\$name\"" "$log" || qm_fail "$name: no folder line"
done <<<"$CASES"
