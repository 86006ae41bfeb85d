#!/bin/bash
# Setup programs signed with a test certificate made here: built with
# `quillpack build --sign`, signed by a release pipeline after building, and
# signed twice. Each verifies, installs silently and still reports a flipped
# byte in its package as "The setup file is damaged!". With --sign the
# program image is signed too, so the uninstaller it installs verifies and
# removes the product. A signing command that fails fails the build and
# leaves no setup program behind.
set -eu
. "$(dirname "$0")/../rig/lib.sh"

command -v osslsigncode >/dev/null || qm_fail "osslsigncode is missing (scripts/deps.sh installs it)"
qm_begin

keys=$QM_TMP/keys
mkdir -p "$keys" "$QM_TMP/product/app"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Quillmount Test Signer' \
    -keyout "$keys/key.pem" -out "$keys/cert.pem" >"$QM_TMP/openssl.log" 2>&1 ||
    qm_fail "openssl: $(cat "$QM_TMP/openssl.log")"
sign="osslsigncode sign -certs '$keys/cert.pem' -key '$keys/key.pem' -n Lantern -in {file} -out {file}.signed && mv {file}.signed {file}"
printf 'Lantern readme.\n' >"$QM_TMP/product/app/readme.txt"
seq 1 20000 >"$QM_TMP/product/app/numbers.txt"

# pack NAME OUT [BUILD-OPTIONS...]: the Lantern product as NAME.
pack() {
    local name=$1 out=$2
    shift 2
    printf '[product]\nname = "%s"\n[[files]]\nsource = "app"\n' "$name" >"$QM_TMP/product/$name.toml"
    "$QM_PACK" build "$QM_TMP/product/$name.toml" -o "$out" -q --time "$QM_PACK_TIME" "$@" \
        >"$QM_TMP/pack.log" 2>&1 || qm_fail "quillpack build $name: $(cat "$QM_TMP/pack.log")"
}

# verified SETUP: osslsigncode accepts its signature.
verified() {
    osslsigncode verify -CAfile "$keys/cert.pem" "$1" >"$QM_TMP/verify.log" 2>&1 ||
        qm_fail "osslsigncode verify $1: $(cat "$QM_TMP/verify.log")"
}

# installs NAME SETUP: a silent run installs the product's files.
installs() {
    local folder
    folder=$(qm_cdrive "Program Files/$1")
    cp "$2" "$(qm_cdrive "$1.exe")"
    qm_start "$1" "C:\\$1.exe" S
    qm_assert_eq 0 "$(qm_finish "$1" 60)" "$1: exit code of the silent setup"
    cmp "$QM_TMP/product/app/numbers.txt" "$folder/numbers.txt" || qm_fail "$1: numbers.txt differs"
    qm_assert_file "$folder/uninstall.exe"
}

# damaged NAME SETUP: with one byte of its packaged files flipped, the box
# says it is damaged and nothing is installed.
damaged() {
    local name=$1-damaged
    python3 - "$2" "$(qm_cdrive "$name.exe")" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
at = data.index(b'Lantern readme.')
data[at + 3] ^= 0x01
open(sys.argv[2], 'wb').write(data)
PY
    qm_start "$name" "C:\\$name.exe"
    qm_robot wait Quillmount 20000 >/dev/null
    qm_assert_eq "The setup file is damaged!" "$(qm_robot text Quillmount 65535)" "$name: box text"
    qm_robot click Quillmount OK
    qm_assert_eq 4 "$(qm_finish "$name" 15)" "$name: exit code"
    qm_assert_no_file "$(qm_cdrive "Program Files/$1")"
}

# Stored uncompressed, so the flipped byte lies in the readme's own bytes.
qm_log "case: built with --sign"
pack Signed "$QM_TMP/signed.exe" --level 1 --sign "$sign"
verified "$QM_TMP/signed.exe"
damaged Signed "$QM_TMP/signed.exe"
installs Signed "$QM_TMP/signed.exe"

verified "$(qm_cdrive 'Program Files/Signed/uninstall.exe')"
# The signed uninstaller removes the product.
qm_start uninstall 'C:\Program Files\Signed\uninstall.exe'
qm_robot wait 'Signed Uninstall' 20000 >/dev/null
qm_robot click 'Signed Uninstall' '&Yes'
qm_robot expect 'Signed Uninstall' 65535 'Signed has been succesfully removed from your computer.'
qm_robot click 'Signed Uninstall' OK
qm_assert_eq 0 "$(qm_finish uninstall 30)" "exit code of the signed uninstaller"
qm_assert_no_file "$(qm_cdrive 'Program Files/Signed')"

qm_log "case: signed after building"
pack Later "$QM_TMP/later.exe"
cp "$QM_TMP/later.exe" "$QM_TMP/unsigned.exe"
(eval "${sign//\{file\}/\"\$QM_TMP/later.exe\"}") >"$QM_TMP/sign.log" 2>&1 || qm_fail "signing: $(cat "$QM_TMP/sign.log")"
verified "$QM_TMP/later.exe"
damaged Later "$QM_TMP/later.exe"
installs Later "$QM_TMP/later.exe"

qm_log "case: signed at building and again after"
pack Twice "$QM_TMP/twice.exe" --sign "$sign"
(eval "${sign//\{file\}/\"\$QM_TMP/twice.exe\"}") >"$QM_TMP/sign.log" 2>&1 || qm_fail "signing: $(cat "$QM_TMP/sign.log")"
verified "$QM_TMP/twice.exe"
installs Twice "$QM_TMP/twice.exe"
verified "$(qm_cdrive 'Program Files/Twice/uninstall.exe')"

qm_log "case: a failing signing command"
rc=0
"$QM_PACK" build "$QM_TMP/product/Signed.toml" -o "$QM_TMP/failed.exe" -q \
    --sign 'echo "no key for {file}"; exit 3' >"$QM_TMP/fail.out" 2>"$QM_TMP/fail.err" || rc=$?
qm_assert_eq 7 "$rc" "exit code of a build whose signing fails"
qm_assert_contains "$(cat "$QM_TMP/fail.err")" "no key for " "the signing command's output"
qm_assert_contains "$(cat "$QM_TMP/fail.err")" "the signing command failed (exit code 3)" "the build's message"
qm_assert_no_file "$QM_TMP/failed.exe"
[ -z "$(ls -A "$QM_TMP" | grep failed.exe)" ] || qm_fail "a temporary setup program was left: $(ls -A "$QM_TMP")"
