# Helpers of the wizard tests: the Wizard Test product (all pages, three
# languages, a licence and a readme, group and desktop shortcuts, our probe
# as the program run after the installation), packaging it in either dialog
# set, and the steps a user takes through the wizard, each one waiting until
# the page it leads to is shown.

# The product's names and the frame captions per language.
WZ_NAME='Wizard Test'
WZ_CAPTION_EN='Wizard Test Setup'
WZ_CAPTION_DE='Setup von Wizard Test'
WZ_CAPTION_FR='Installation de Wizard Test'
WZ_DEFAULT_DIR='C:\Program Files\Wizard Test'
# Page titles (control 1001 of each page) in English.
WZ_TITLE_LANGUAGE='Choose the setup language'
WZ_TITLE_WELCOME='Welcome to the Wizard Test Setup'
WZ_TITLE_LICENSE='License agreement'
WZ_TITLE_README='Read me'
WZ_TITLE_DESTINATION='Choose the destination folder'
WZ_TITLE_START_MENU='Choose the Start Menu folder'
WZ_TITLE_READY='Ready to install'
WZ_TITLE_INSTALLING='Installing'
WZ_TITLE_FINISH='Setup complete'
# Whoever drives the wizard keeps the caption of the current language here.
CAP=$WZ_CAPTION_EN

# wizard_sources DIR SET [TOML...]: the product's files in DIR/app, its
# licence and readme, and DIR/project.toml in dialog set SET (1 or 2); each
# further argument is appended to the project file (pages, runs, ...).
# WZ_OFFER, when set, replaces the offered languages (a TOML list).
wizard_sources() {
    local d=$1 set=$2 offer=${WZ_OFFER:-'["en", "de", "fr"]'}
    shift 2
    mkdir -p "$d/app/docs"
    cp "$QM_TOOLS/probe.exe" "$d/app/probe.exe"
    printf 'Wizard Test main file\r\n' >"$d/app/main.txt"
    printf 'Wizard Test manual\r\n' >"$d/app/docs/manual.txt"
    printf 'LICENSE TERMS of Wizard Test\r\nUse it well.\r\n' >"$d/license.txt"
    printf 'README of Wizard Test\r\nNothing to add.\r\n' >"$d/readme.txt"
    {
        cat <<TOML
[product]
name = "$WZ_NAME"
key = "WizardTest"
install_path = "<ProgramFiles>\\\\$WZ_NAME"
shortcuts_group = "$WZ_NAME"
license = "license.txt"
readme = "readme.txt"
run_after_install = "%InstallPath%\\\\probe.exe"

[appearance]
dialog_set = $set

[languages]
offer = $offer
auto_select = false

[[files]]
source = "app"

[[shortcuts]]
name = "Wizard Manual"
target = "%InstallPath%\\\\docs\\\\manual.txt"

[[shortcuts]]
name = "Wizard Manual"
where = "desktop"
target = "%InstallPath%\\\\docs\\\\manual.txt"
TOML
        local extra
        for extra in "$@"; do printf '\n%s\n' "$extra"; done
    } >"$d/project.toml"
}

# wizard_setup SET OUT.exe [TOML...]: the product packaged in dialog set SET.
wizard_setup() {
    local set=$1 out=$2 src
    shift 2
    src=$QM_TMP/src-$(basename "$out" .exe)
    rm -rf "$src"
    wizard_sources "$src" "$set" "$@"
    qm_pack "$src/project.toml" "$out"
}

# A probe's run entry on a page: it logs ARG (and waits for QM_PROBE_GATE
# when that is set for the setup program).
probe_run() {
    printf '[[run]]\nprogram = %s\narguments = "%s"\npage = "%s"\nwait = true\n' \
        "'$(qm_winpath "$QM_TOOLS/probe.exe")'" "$2" "$1"
}

# probe_lines: the first field (the command line) of each probe log line.
probe_lines() {
    tr -d '\r' 2>/dev/null <"$(qm_cdrive probe.log)" | cut -f1
}

# probe_wait TEXT: waits until a line of the probe log contains TEXT.
probe_wait() {
    local n=0
    until tr -d '\r' 2>/dev/null <"$(qm_cdrive probe.log)" | grep -qF -- "$1"; do
        n=$((n + 1))
        [ $n -lt 400 ] || qm_fail "no probe ran with \"$1\"; log: $(tr '\n' ';' <"$(qm_cdrive probe.log)" 2>/dev/null)"
        sleep 0.05
    done
}

# on_page TITLE: waits until the page with that title (page control 1001)
# is shown in the window captioned $CAP.
on_page() {
    qm_robot expect "$CAP" p1001 "$1"
}

# shot NAME: the screen as build/screenshots/NAME.png, checked not blank.
shot() {
    qm_screenshot "$1"
    qm_assert_png "$QM_SHOTS/$1.png"
}

# next_to TITLE / back_to TITLE: the frame's Next or Back, then the page.
next_to() {
    qm_robot click "$CAP" 1011
    on_page "$1"
}
back_to() {
    qm_robot click "$CAP" 1010
    on_page "$1"
}

# buttons: the captions of the frame's Back, Next and Cancel as the user
# sees them, "-" for a hidden one: "< &Back|&Next >|Cancel".
buttons() {
    local id out= text
    for id in 1010 1011 1012; do
        if [ "$(qm_robot visible "$CAP" "$id")" = yes ]; then
            text=$(qm_robot text "$CAP" "$id")
        else
            text=-
        fi
        out="$out|$text"
    done
    printf '%s\n' "${out#|}"
}

# box_text: the text of the message box captioned $CAP, once it is open.
box_text() {
    qm_robot text "$CAP" 65535
}

# program_dir / start_menu_dir / desktop_dir: the prefix user's shell folders.
user_shell_dir() {
    local u
    for u in "$WINEPREFIX"/drive_c/users/*; do
        [ "${u##*/}" = Public ] && continue
        case $1 in
            programs) printf '%s\n' "$u/AppData/Roaming/Microsoft/Windows/Start Menu/Programs" ;;
            desktop) printf '%s\n' "$u/Desktop" ;;
        esac
        return
    done
}

# user_temp_dirs: the users' temporary folders (TEMP and TMP of a prefix
# are %USERPROFILE%\Temp).
user_temp_dirs() {
    local u
    for u in "$WINEPREFIX"/drive_c/users/*; do
        [ "${u##*/}" = Public ] || printf '%s\n' "$u/Temp"
    done
}

# temp_files PATTERN...: the files of the users' temporary folders with
# such names; a missing folder is reported as such, so that a search for
# nothing cannot pass by looking in the wrong place.
temp_files() {
    local t
    while read -r t; do
        if [ -d "$t" ]; then find "$t" -maxdepth 1 "$@"; else printf 'no temporary folder %s\n' "$t"; fi
    done < <(user_temp_dirs)
    return 0
}

# temp_leftovers: temporary files the setup program leaves in the user's
# temporary folder (rollback logs, stub copies).
temp_leftovers() { temp_files -iname 'QMT*'; }
