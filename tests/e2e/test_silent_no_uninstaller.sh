#!/bin/bash
# A product without uninstall support installs its files and leaves neither
# an uninstaller, nor an installation log, nor an uninstall entry; its
# rollback log and the uninstaller's image are gone from the temporary folder.
set -eu
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/silent_lib.sh"

qm_begin
src=$QM_TMP/src
mkdir -p "$src/app"
printf 'content\n' >"$src/app/file.txt"
printf '[product]\nname = "Plain Test"\nkey = "PlainTest"\nuninstall = false\n\n[[files]]\nsource = "app"\n' \
    >"$src/project.toml"
qm_pack "$src/project.toml" "$QM_TMP/setup.exe"

install_silently "$QM_TMP/setup.exe"
target=$(qm_cdrive 'Program Files/Plain Test')
qm_assert_eq content "$(cat "$target/file.txt")" "installed file"
qm_assert_no_file "$target/uninstall.exe"
qm_assert_no_file "$target/uninstall.log"
qm_reg_exists 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\PlainTest' &&
    qm_fail "an uninstall entry exists"
qm_assert_eq "" "$(ls "$(user_dir)/Temp")" "temporary folder after the run"
