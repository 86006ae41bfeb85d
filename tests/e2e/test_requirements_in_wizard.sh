#!/bin/bash
# A machine that fails the product's requirements, as the wizard tells the
# user: with a language page the warning comes when that page is left with
# Next; without one (a single-language product) it comes before any page is
# shown. Either way the wizard ends there and nothing is installed. Wine has
# no Access, so requiring it fails. The setup programs are made by quillpack.
set -eu
. "$(dirname "$0")/../rig/lib.sh"

qm_begin
src=$QM_TMP/product
mkdir -p "$src/app"
printf 'tool\r\n' >"$src/app/tool.txt"

# make LANGUAGES: a setup program requiring Access, offering those languages.
make() {
    cat >"$src/project.toml" <<TOML
[product]
name = "Needy Tool"
key = "NeedyTool"
install_path = "<ProgramFiles>\\\\Needy Tool"

[languages]
offer = [$1]
auto_select = false

[requirements]
access = "97"

[[files]]
source = "app"
TOML
    qm_pack "$src/project.toml" "$QM_TMP/setup.exe"
}

C='Needy Tool Setup'
WARNING='Needy Tool needs Microsoft Access 97 or later. Please install it first.'

# warned NAME: the requirement box is up; OK ends the program, nothing installed.
warned() {
    qm_assert_eq "$WARNING" "$(qm_robot text "$C" 65535)" "$1: box text"
    qm_assert_eq warning "$(qm_robot icon "$C")" "$1: box icon"
    qm_robot click "$C" OK
    qm_assert_eq 3 "$(qm_finish app 20)" "$1: exit code"
    qm_assert_no_file "$(qm_cdrive 'Program Files/Needy Tool')"
}

qm_log "case: language page left with Next"
make '"en", "de"'
qm_start app "$QM_TMP/setup.exe"
qm_robot wait "$C"
qm_robot text "$C" 1021 >/dev/null
qm_robot click "$C" 1011
qm_robot wait "$C"
warned "language page"

qm_log "case: no language page, told before the first page"
make '"en"'
qm_start app "$QM_TMP/setup.exe"
qm_robot wait "$C"
ids=$(qm_robot list "$C" | cut -f1 | tr '\n' ' ')
case " $ids " in *" 1011 "*) qm_fail "a wizard page came before the warning: $ids" ;; esac
warned "no language page"
