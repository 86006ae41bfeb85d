#!/bin/bash
# The programs and library calls a setup script attaches to its pages, as a
# silent installation runs them: start-up entries first, then the pages 0 to
# 9 in order (runs before calls on each page), the installation, then pages
# 10 and 11; variables expanded; show modes; the shell's "open" of a text
# file (the text-file command points at our probe, so nothing else opens)
# that only succeeds once the file has been installed; and entries for the
# uninstaller never run during setup. The setup program is made by quillpack.
set -eu
. "$(dirname "$0")/../rig/lib.sh"

qm_begin
probe=$(qm_winpath "$QM_TOOLS/probe.exe")
library=$(qm_winpath "$QM_TOOLS/calltarget.dll")
target='C:\Program Files\Page Actions'

src=$QM_TMP/product
mkdir -p "$src/app"
printf 'read me\r\n' >"$src/app/readme.txt"
cat >"$src/project.toml" <<TOML
[product]
name = "Page Actions"
key = "PageActions"
install_path = "<ProgramFiles>\\\\Page Actions"
uninstall = false

[[files]]
source = "app"

[[run]]
program = '$probe'
arguments = "finish-page"
page = "finish"
wait = true

[[run]]
open = "%InstallPath%\\\\readme.txt"
page = "finish"

[[run]]
program = '$probe'
arguments = "installing-page"
page = "installing"
show = "minimized"

[[run]]
open = "%InstallPath%\\\\readme.txt"
page = "ready"

[[run]]
program = '$probe'
arguments = "ready-page"
page = "ready"

[[call]]
library = '$library'
function = "DllRegisterServer"
page = "ready"

[[call]]
library = '$library'
function = "TwoArguments"
arguments = ["%InstallPath%", "two"]
page = "destination"

[[run]]
program = '$probe'
arguments = 'language-page "%InstallPath%"'
page = "language"

[[run]]
program = '$probe'
arguments = "at-removal"
page = "uninstall"

[[call]]
library = '$library'
function = "NoArguments"
page = "uninstall"

[[run]]
program = '$probe'
arguments = "start-up"
page = "startup"
show = "maximized"
TOML
qm_pack "$src/project.toml" "$QM_TMP/setup.exe"

# Opening a text file starts the probe with the file's path.
wine reg add 'HKCR\txtfile\shell\open\command' /ve /d "\"$probe\" \"%1\"" /f \
    >"$QM_TMP/reg.out" 2>&1 </dev/null || qm_fail "reg add: $(cat "$QM_TMP/reg.out")"
log=$(qm_cdrive probe.log)
export QM_PROBE_LOG='C:\probe.log' QM_CALL_LOG='C:\probe.log'

qm_start setup "$QM_TMP/setup.exe" S
qm_assert_eq 0 "$(qm_finish setup 60)" "exit code of the silent setup"
qm_assert_file "$(qm_cdrive 'Program Files/Page Actions/readme.txt')"
# The document is opened without waiting: its line may come a moment later.
n=0
until grep -q readme "$log" 2>/dev/null; do
    n=$((n + 1))
    [ $n -lt 300 ] || qm_fail "the text file was never opened: $(cat "$log" 2>/dev/null)"
    sleep 0.05
done

# Command line and show command of each line, in the order they ran.
expected="\"$probe\" start-up	3
\"$probe\" language-page \"$target\"	5
TwoArguments($target,two)
\"$probe\" ready-page	5
DllRegisterServer ole
\"$probe\" installing-page	7
\"$probe\" finish-page	5
\"$probe\" \"$target\\readme.txt\"	5"
actual=$(tr -d '\r' <"$log" | awk -F '\t' 'NF >= 4 { print $1 "\t" $4; next } { print }')
qm_assert_eq "$expected" "$actual" "programs and calls in order"
