#!/bin/bash
# A setup program made by quillpack starts under Wine and reads its package:
# the first window it shows carries the product's caption from the setup
# script. The same package with one byte of a packaged file changed shows
# only "The setup file is damaged!"; built with the checksum turned off, the
# changed package goes on as before.
set -eu
. "$(dirname "$0")/../rig/lib.sh"

qm_begin

# A small product; its only file is a text whose bytes we can find again.
src=$QM_TMP/product
mkdir -p "$src/app"
printf 'Pellucid readme text, packaged as stored bytes.\n' >"$src/app/readme.txt"
project() {
    cat >"$src/project.toml" <<TOML
[product]
name = "Pellucid Viewer"
checksum = $1
[[files]]
source = "app"
compress = false
TOML
}

# build CHECKSUM OUT: builds the product; prints nothing.
build() {
    project "$1"
    qm_pack "$src/project.toml" "$2"
}

# damage FILE: changes one byte of the packaged readme (outside the header).
damage() {
    local at
    at=$(grep -obUa 'Pellucid readme' "$1" | head -n1 | cut -d: -f1)
    [ -n "$at" ] || qm_fail "packaged text not found in $1"
    printf 'Q' | dd of="$1" bs=1 seek="$at" conv=notrunc status=none
}

# starts NAME EXE: the program shows a window captioned with the product.
starts() {
    qm_log "case: $1"
    cp "$2" "$(qm_cdrive "$1.exe")"
    qm_start "$1" "C:\\$1.exe"
    qm_robot wait "Pellucid Viewer Setup" 20000 >/dev/null
    local windows
    windows=$'\n'$(qm_robot windows)
    case $windows in
    *$'\n'Quillmount$'\t'*) qm_fail "$1: a box captioned Quillmount appeared" ;;
    esac
    qm_screenshot "$QM_SHOTS/quillpack-$1.png"
    qm_assert_png "$QM_SHOTS/quillpack-$1.png"
    qm_stop_wine
}

build true "$QM_TMP/good.exe"
"$QM_PACK" inspect "$QM_TMP/good.exe" >"$QM_TMP/inspect.out" || qm_fail "inspect refused a fresh build"
starts good "$QM_TMP/good.exe"

qm_log "case: damaged"
cp "$QM_TMP/good.exe" "$QM_TMP/damaged.exe"
damage "$QM_TMP/damaged.exe"
rc=0
"$QM_PACK" inspect "$QM_TMP/damaged.exe" >"$QM_TMP/inspect.out" 2>&1 || rc=$?
qm_assert_eq 6 "$rc" "inspect of the damaged package"
cp "$QM_TMP/damaged.exe" "$(qm_cdrive damaged.exe)"
qm_start damaged 'C:\damaged.exe'
qm_robot wait Quillmount 20000 >/dev/null
qm_assert_eq "The setup file is damaged!" "$(qm_robot text Quillmount 65535)" "damaged: box text"
qm_assert_eq error "$(qm_robot icon Quillmount)" "damaged: box icon"
qm_robot click Quillmount OK
qm_assert_eq 4 "$(qm_finish damaged 15)" "damaged: exit code"

build false "$QM_TMP/unchecked.exe"
damage "$QM_TMP/unchecked.exe"
starts unchecked "$QM_TMP/unchecked.exe"
