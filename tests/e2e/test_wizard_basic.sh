#!/bin/bash
# A whole interactive installation in the first dialog set, the way a user
# walks it: the language page lists the offered languages and re-texts the
# page and the frame's buttons at once when another one is chosen; welcome,
# licence (Yes / No), readme; a typed destination folder with spaces that is
# shown again after Back and Next; a typed Start Menu group; ready (Install);
# installing; finish (only Finish left). The product must land in the typed
# folder with the typed group, the final log must name both, and the
# run-after-install program must have run. The setup program is made by
# quillpack.
set -eu
. "$(dirname "$0")/../rig/lib.sh"

qm_begin
probe=$(qm_winpath "$QM_TOOLS/probe.exe")
export QM_PROBE_LOG='C:\probe.log'

src=$QM_TMP/product
mkdir -p "$src/app/docs"
printf 'walk tool\r\n' >"$src/app/tool.txt"
printf 'read me\r\n' >"$src/app/docs/readme.txt"
printf 'Wizard Walk licence\r\nUse it well.\r\n' >"$src/license.txt"
printf 'Wizard Walk notes\r\n' >"$src/readme.txt"
cat >"$src/project.toml" <<TOML
[product]
name = "Wizard Walk"
key = "WizardWalk"
install_path = "<ProgramFiles>\\\\Wizard Walk"
shortcuts_group = "Wizard Walk"
license = "license.txt"
readme = "readme.txt"
run_after_install = '$probe'

[languages]
offer = ["en", "de", "fr"]
auto_select = false

[[files]]
source = "app"

[[shortcuts]]
name = "Wizard Walk Tool"
target = "%InstallPath%\\\\tool.txt"
TOML
qm_pack "$src/project.toml" "$QM_TMP/setup.exe"

C='Wizard Walk Setup'
folder='C:\Program Files\Walk Here Now'
group='Walk Group'

# visible_ids: the ids of the frame's and the page's visible controls.
visible_ids() { qm_robot list "$C" | cut -f1 | tr '\n' ' '; }
# expect_text ID TEXT WHAT
expect_text() { qm_assert_eq "$2" "$(qm_robot text "$C" "$1")" "$3"; }
# page_text [CAPTION] ID: a control of the page (the frame's own strip has
# controls 1001 to 1003 too, so the page's are read from the list after the
# page dialog's line).
page_text() {
    local caption=$C
    [ $# = 1 ] || { caption=$1; shift; }
    qm_robot list "$caption" | awk -F '\t' -v id="$1" '
        $2 == "#32770" { page = 1; next }
        page && $1 == id { print $3; exit }'
}
shot() {
    qm_screenshot "$QM_SHOTS/wizard_basic_$1.png"
    qm_assert_png "$QM_SHOTS/wizard_basic_$1.png"
}

qm_start app "$QM_TMP/setup.exe"
qm_robot wait "$C"

qm_log "language page: the offered languages, Back hidden"
qm_assert_eq '&Language:' "$(page_text 1003)" "language label"
expect_text 1021 'English' "chosen language"
case " $(visible_ids) " in *" 1010 "*) qm_fail "Back is shown on the first page" ;; esac
shot language
qm_robot select "$C" 1021 German
qm_robot wait 'Setup von Wizard Walk'
qm_assert_eq '&Sprache:' "$(page_text 'Setup von Wizard Walk' 1003)" "German label"
qm_assert_eq '&Weiter >' "$(qm_robot text 'Setup von Wizard Walk' 1011)" "German Next"
qm_robot select 'Setup von Wizard Walk' 1021 English
qm_robot wait "$C"
expect_text 1011 '&Next >' "Next again in English"

qm_log "welcome, licence, readme"
qm_robot click "$C" 1011
qm_assert_eq 'Welcome to the Wizard Walk Setup' "$(page_text 1001)" "welcome title"
case " $(visible_ids) " in *" 1010 "*) ;; *) qm_fail "Back is hidden on the welcome page" ;; esac
qm_robot click "$C" 1011
expect_text 1011 '&Yes' "licence Next caption"
expect_text 1012 '&No' "licence Cancel caption"
qm_assert_contains "$(qm_robot text "$C" 1017)" 'Use it well.' "licence text"
qm_robot click "$C" 1011
qm_assert_contains "$(qm_robot text "$C" 1017)" 'Wizard Walk notes' "readme text"
expect_text 1012 'Cancel' "Cancel caption back"
qm_robot click "$C" 1011

qm_log "destination: a typed folder survives Back and Next"
expect_text 1018 'C:\Program Files\Wizard Walk' "proposed folder"
qm_robot type "$C" 1018 "$folder"
qm_robot click "$C" 1010
qm_assert_contains "$(qm_robot text "$C" 1017)" 'Wizard Walk notes' "back on the readme page"
qm_robot click "$C" 1011
expect_text 1018 "$folder" "typed folder after Back and Next"
shot destination
qm_robot click "$C" 1011

qm_log "Start Menu group, ready, installing, finish"
qm_robot type "$C" 1018 "$group"
qm_robot click "$C" 1011
expect_text 1011 '&Install' "ready page Next caption"
qm_robot click "$C" 1011
n=0
until [ "$(qm_robot text "$C" 1012)" = '&Finish' ]; do
    n=$((n + 1))
    [ $n -lt 300 ] || qm_fail "the finish page did not come"
    sleep 0.1
done
qm_assert_eq 'Setup complete' "$(page_text 1001)" "finish title"
ids=" $(visible_ids) "
case $ids in *" 1010 "* | *" 1011 "*) qm_fail "Back or Next shown on the finish page: $ids" ;; esac
case $ids in *" 1005 "*) ;; *) qm_fail "no run option on the finish page: $ids" ;; esac
shot finish
qm_robot click "$C" 1012
qm_assert_eq 0 "$(qm_finish app)" "exit code"

qm_log "the product where the user put it"
dir=$(qm_cdrive 'Program Files/Walk Here Now')
qm_assert_file "$dir/tool.txt"
qm_assert_file "$dir/docs/readme.txt"
qm_assert_no_file "$(qm_cdrive 'Program Files/Wizard Walk')"
log=$(tr -d '\r' <"$dir/uninstall.log")
qm_assert_contains "$log" "$folder\\tool.txt" "final log names the folder"
qm_assert_contains "$log" "$group\\Wizard Walk Tool.lnk" "final log names the group"
link=$(tr -d '\r' <"$dir/uninstall.log" | grep -o "[A-Z]:\\\\[^,]*$group\\\\Wizard Walk Tool.lnk" | head -1)
[ -n "$link" ] || qm_fail "no shortcut path in the log"
qm_assert_file "$(qm_unixpath "$link")"
n=0
while [ ! -s "$(qm_cdrive probe.log)" ]; do
    n=$((n + 1))
    [ $n -lt 100 ] || qm_fail "the run-after-install program did not run"
    sleep 0.1
done
qm_assert_contains "$(cat "$(qm_cdrive probe.log)")" 'probe.exe' "run-after-install line"
