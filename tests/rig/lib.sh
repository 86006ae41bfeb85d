# Shell library of the test rig, sourced by the end-to-end scripts, by
# wine-run and by the test and demo scripts: Wine prefixes made from one
# template, a private X server, programs run under Wine with time-outs, the
# robot, screenshots, registry and path helpers, and assertions.
#
# A test script looks like
#   . "$(dirname "$0")/../rig/lib.sh"
#   qm_begin               # own prefix (copy of the template), own X display,
#                          # cleanup at exit
#   qm_start app "$QM_EXE" # program in the background
#   qm_robot wait Quillmount
#   ...
#   qm_finish app          # exit code of the program, within a time-out
#
# Nothing here ever touches ~/.wine: every Wine call runs with an explicit
# WINEPREFIX below $QM_BUILD/wine.

QM_RIG=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${QM_ROOT:=$(cd "$QM_RIG/../.." && pwd)}"
: "${QM_BUILD:=$QM_ROOT/build}"
: "${QM_TIMEOUT:=30}"              # seconds a program under test may run
QM_WINE_DIR=$QM_BUILD/wine
QM_TOOLS=$QM_BUILD/tools
QM_EXE=$QM_BUILD/quillmount.exe
QM_SHOTS=$QM_BUILD/screenshots
QM_PACK=$QM_BUILD/quillpack
QM_PACK_TIME=1700000000   # every packaged file's time, so tests know it exactly
export QM_ROOT QM_BUILD
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
unset WINESERVER WINELOADER

# ---- messages and assertions -----------------------------------------------

qm_log() { printf '[%s] %s\n' "${QM_TEST:-rig}" "$*" >&2; }

qm_fail() {
    printf '[%s] FAIL: %s\n' "${QM_TEST:-rig}" "$*" >&2
    exit 1
}

# qm_assert_eq EXPECTED ACTUAL WHAT
qm_assert_eq() {
    [ "$1" = "$2" ] || qm_fail "$3: expected \"$1\", got \"$2\""
}

# qm_assert_ne UNEXPECTED ACTUAL WHAT
qm_assert_ne() {
    [ "$1" != "$2" ] || qm_fail "$3: did not expect \"$2\""
}

# qm_assert_contains HAYSTACK NEEDLE WHAT
qm_assert_contains() {
    case $1 in *"$2"*) ;; *) qm_fail "$3: \"$1\" does not contain \"$2\"" ;; esac
}

qm_assert_file() { [ -f "$1" ] || qm_fail "missing file $1"; }
qm_assert_no_file() { [ ! -e "$1" ] || qm_fail "unexpected file $1"; }
# qm_need FILE...: the build products a test runs must exist.
qm_need() {
    local f
    for f in "$@"; do [ -e "$f" ] || qm_fail "missing $f (run make)"; done
}

# qm_pack PROJECT OUT.exe: a setup program made by quillpack from a project
# file, with every packaged file's time pinned to QM_PACK_TIME.
qm_pack() {
    qm_need "$QM_PACK" "$QM_EXE"
    "$QM_PACK" build "$1" -o "$2" -q --time "$QM_PACK_TIME" >"$QM_TMP/pack.log" 2>&1 ||
        qm_fail "quillpack build $1: $(cat "$QM_TMP/pack.log")"
}

# ---- the template prefix ------------------------------------------------------

# A template is good while it was made by this Wine and by these rig scripts.
qm_template_stamp() {
    printf '%s\n' "$(wine --version </dev/null 2>/dev/null)"
    cat "$QM_RIG/lib.sh" "$QM_RIG/wine-run" | sha256sum
}

# Runs one Wine tool in the prefix $WINEPREFIX, output into files of $1.
_qm_wine_quiet() {
    local log=$1
    shift
    "$@" >>"$log" 2>&1 </dev/null
}

_qm_build_template() {
    local dir=$1 stamp=$2 home log
    home=$(mktemp -d "${TMPDIR:-/tmp}/qm-home.XXXXXX")
    log=$QM_WINE_DIR/template.log
    : >"$log"
    rm -rf "$dir"
    qm_log "making the Wine template prefix (once per Wine and rig version)"
    (
        export WINEPREFIX=$dir HOME=$home
        _qm_wine_quiet "$log" wineboot -i || exit 1
        # Without a window manager Wine draws the frames itself only when it
        # does not manage the windows; closing is also much faster then.
        _qm_wine_quiet "$log" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f || exit 1
        _qm_wine_quiet "$log" wineserver -k || true
        _qm_wine_quiet "$log" wineserver -w
    ) || { rm -rf "$dir" "$home"; qm_log "wineboot failed, see $log"; return 1; }
    # The user folders are links to the $HOME wineboot saw; real folders keep
    # whatever a program puts "on the desktop" inside the prefix.
    local link
    for link in "$dir"/drive_c/users/*/*; do
        if [ -L "$link" ]; then
            rm -f "$link"
            mkdir "$link"
        fi
    done
    rm -rf "$home"
    # Debian's Wine does not find its own Tahoma and Marlett otherwise.
    cp /usr/share/wine/fonts/*.ttf "$dir/drive_c/windows/Fonts/"
    printf '%s\n' "$stamp" >"$dir/.qm-stamp"
}

# qm_template: makes $QM_WINE_DIR/template unless a good one exists. Parallel
# callers wait on one lock, so the prefix is made only once.
qm_template() {
    local stamp fd rc=0
    mkdir -p "$QM_WINE_DIR"
    stamp=$(qm_template_stamp)
    exec {fd}>"$QM_WINE_DIR/template.lock"
    flock "$fd"
    if [ "$(cat "$QM_WINE_DIR/template/.qm-stamp" 2>/dev/null)" != "$stamp" ]; then
        _qm_build_template "$QM_WINE_DIR/template.new" "$stamp" &&
            rm -rf "$QM_WINE_DIR/template" &&
            mv "$QM_WINE_DIR/template.new" "$QM_WINE_DIR/template" || rc=1
    fi
    exec {fd}>&-
    return $rc
}

# qm_prefix_copy DIR: a fresh copy of the template at DIR (replacing it).
qm_prefix_copy() {
    local dir=$1 fd
    qm_template || return 1
    if [ -d "$dir" ]; then
        WINEPREFIX=$dir wineserver -k >/dev/null 2>&1 </dev/null || true
        rm -rf "$dir"
    fi
    mkdir -p "$(dirname "$dir")"
    # Shared: copies may run side by side, never while the template is rebuilt.
    exec {fd}>"$QM_WINE_DIR/template.lock"
    flock -s "$fd"
    cp -a "$QM_WINE_DIR/template" "$dir"
    exec {fd}>&-
}

# qm_unit_session [PID]: the prefix shared by the Windows-side unit tests (a
# copy of the template) and its X display, kept by tests/rig/unit-display
# together with a persistent Wine server; registers PID as a user, so the
# keeper stays while PID lives, and exports DISPLAY.
qm_unit_session() {
    local unit=$QM_WINE_DIR/unit fd rc=0 keeper display n
    mkdir -p "$QM_WINE_DIR/unit.runs"
    qm_template || return 1
    while :; do
        exec {fd}>"$QM_WINE_DIR/unit.lock"
        flock "$fd"
        cmp -s "$unit/.qm-stamp" "$QM_WINE_DIR/template/.qm-stamp" && break
        # A new template: the old session ends completely before its prefix
        # is replaced. The keeper needs the lock to notice, so it is let go.
        keeper=
        { read -r keeper display <"$QM_WINE_DIR/unit.display"; } 2>/dev/null || true
        if [ -n "$keeper" ] && kill "$keeper" 2>/dev/null; then
            exec {fd}>&-
            n=0
            while kill -0 "$keeper" 2>/dev/null && [ $n -lt 600 ]; do
                sleep 0.05
                n=$((n + 1))
            done
            continue
        fi
        if qm_prefix_copy "$unit.new"; then
            if [ -d "$unit" ]; then
                WINEPREFIX=$unit wineserver -k >/dev/null 2>&1 </dev/null || true
                rm -rf "$unit"
            fi
            mv "$unit.new" "$unit"
        else
            rc=1
        fi
        break
    done
    keeper=
    if [ $rc = 0 ]; then
        { read -r keeper display <"$QM_WINE_DIR/unit.display"; } 2>/dev/null || true
        if [ -z "$keeper" ] || ! kill -0 "$keeper" 2>/dev/null; then
            rm -f "$QM_WINE_DIR/unit.display"
            setsid "$QM_RIG/unit-display" "$QM_WINE_DIR" >"$QM_WINE_DIR/unit-display.log" 2>&1 \
                </dev/null {fd}>&- &
            n=0
            while [ ! -s "$QM_WINE_DIR/unit.display" ] && [ $n -lt 200 ]; do
                sleep 0.05
                n=$((n + 1))
            done
            { read -r keeper display <"$QM_WINE_DIR/unit.display"; } 2>/dev/null || rc=1
        fi
    fi
    if [ $rc = 0 ]; then
        [ -z "${1:-}" ] || : >"$QM_WINE_DIR/unit.runs/$1"
        export DISPLAY=$display
    fi
    exec {fd}>&-
    return $rc
}

# qm_unit_leave PID: PID no longer uses the unit session; the last user of all
# stops the keeper at once instead of letting it time out.
qm_unit_leave() {
    local fd f keeper= display= busy=
    rm -f "$QM_WINE_DIR/unit.runs/$1"
    exec {fd}>"$QM_WINE_DIR/unit.lock"
    flock "$fd"
    for f in "$QM_WINE_DIR"/unit.runs/*; do
        [ -f "$f" ] && kill -0 "${f##*/}" 2>/dev/null && busy=1
    done
    if [ -z "$busy" ]; then
        { read -r keeper display <"$QM_WINE_DIR/unit.display"; } 2>/dev/null || true
        [ -z "$keeper" ] || kill "$keeper" 2>/dev/null || true
    fi
    exec {fd}>&-
}

# ---- one test -------------------------------------------------------------------

# Several runs of the suite may share this tree. A run of a test owns a slot
# named after the test (NAME, or NAME.2, NAME.3, ... while earlier slots are
# busy) through $QM_WINE_DIR/tests/SLOT.owner, which holds the pid of the test
# script; the leftovers of a run that was killed before its cleanup (X
# server, Wine server, prefix) are removed by the next run that takes the
# slot or by scripts/test.sh.

_qm_claim() {
    local fd pid slot i
    mkdir -p "$QM_WINE_DIR/tests"
    exec {fd}>"$QM_WINE_DIR/tests/claim.lock"
    flock "$fd"
    for i in 1 2 3 4 5 6 7 8 9; do
        slot=$QM_TEST
        [ $i = 1 ] || slot=$QM_TEST.$i
        pid=$(cat "$QM_WINE_DIR/tests/$slot.owner" 2>/dev/null) || pid=
        if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then
            [ -z "$pid" ] || _qm_clean_dead "$slot"
            printf '%s\n' "$$" >"$QM_WINE_DIR/tests/$slot.owner"
            QM_SLOT=$slot
            exec {fd}>&-
            return 0
        fi
    done
    exec {fd}>&-
    qm_fail "nine runs of $QM_TEST are going on at once"
}

# _qm_clean_dead SLOT: what a killed run left behind.
_qm_clean_dead() {
    local base=$QM_WINE_DIR/tests/$1 pid prefix
    pid=$(cat "$base.xvfb" 2>/dev/null) || pid=
    if [ -n "$pid" ] && [ "$(ps -o comm= -p "$pid" 2>/dev/null)" = Xvfb ]; then
        qm_log "stopping the X server $pid left by $1"
        kill "$pid" 2>/dev/null || true
    fi
    prefix=$(cat "$base.prefix" 2>/dev/null) || prefix=
    if [ -n "$prefix" ] && [ -d "$prefix" ]; then
        WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 </dev/null || true
        [ -n "${QM_KEEP:-}" ] || rm -rf "$prefix"
    fi
    rm -f "$base.xvfb" "$base.prefix" "$base.owner"
}

# qm_cleanup_leftovers: cleans up after every test run that is gone.
qm_cleanup_leftovers() {
    local owner pid slot fd
    mkdir -p "$QM_WINE_DIR/tests"
    exec {fd}>"$QM_WINE_DIR/tests/claim.lock"
    flock "$fd"
    for owner in "$QM_WINE_DIR"/tests/*.owner; do
        [ -f "$owner" ] || continue
        pid=$(cat "$owner" 2>/dev/null) || pid=
        slot=$(basename "$owner" .owner)
        [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || _qm_clean_dead "$slot"
    done
    exec {fd}>&-
}

# qm_begin [NAME [PREFIX]]: gives the calling test its own prefix (by default
# $QM_WINE_DIR/tests/SLOT, see above), a scratch folder and an X display,
# keeps a Wine server running for the test's duration, and cleans everything
# up at exit (the prefix stays when QM_KEEP is set).
qm_begin() {
    QM_TEST=${1:-$(basename "$0" .sh)}
    _qm_claim
    QM_PREFIX=${2:-$QM_WINE_DIR/tests/$QM_TEST}${QM_SLOT#"$QM_TEST"}
    printf '%s\n' "$QM_PREFIX" >"$QM_WINE_DIR/tests/$QM_SLOT.prefix"
    QM_TMP=$(mktemp -d "${TMPDIR:-/tmp}/qm-$QM_TEST.XXXXXX")
    QM_RUNS=0
    trap _qm_end EXIT
    trap 'exit 130' INT TERM
    qm_prefix_copy "$QM_PREFIX" || qm_fail "cannot make the prefix $QM_PREFIX"
    export WINEPREFIX=$QM_PREFIX
    # The display first: Wine's desktop process, started with the first
    # program, keeps the display it was started with.
    qm_xvfb
    # A persistent server makes every robot call cheap; stopped in _qm_end.
    wineserver -p >"$QM_TMP/wineserver.log" 2>&1 </dev/null
}

_qm_end() {
    local rc=$?
    set +e
    if [ $rc != 0 ] && [ -n "${QM_XVFB_PID:-}" ]; then
        qm_screenshot "$QM_SHOTS/$QM_TEST-failure.png" &&
            qm_log "screen at failure: $QM_SHOTS/$QM_TEST-failure.png"
    fi
    qm_stop_wine
    qm_stop_xvfb
    if [ -n "${QM_KEEP:-}" ]; then
        qm_log "kept $QM_PREFIX and $QM_TMP"
    else
        rm -rf "$QM_PREFIX" "$QM_TMP"
    fi
    rm -f "$QM_WINE_DIR/tests/$QM_SLOT.prefix" "$QM_WINE_DIR/tests/$QM_SLOT.owner"
    if [ $rc = 0 ]; then qm_log "passed"; else qm_log "failed (exit code $rc)"; fi
    exit $rc
}

# qm_stop_wine: ends every process of the prefix and its server.
qm_stop_wine() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    wineserver -k >/dev/null 2>&1 </dev/null || true
    timeout 20 wineserver -w >/dev/null 2>&1 </dev/null
    return 0
}

# ---- X server ----------------------------------------------------------------

# qm_xvfb: starts a private Xvfb; the server chooses a free display number
# itself and reports it once it accepts connections.
qm_xvfb() {
    [ -z "${QM_XVFB_PID:-}" ] || return 0
    local fifo=$QM_TMP/xvfb.display n=0
    : >"$fifo"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
        3>"$fifo" >"$QM_TMP/xvfb.log" 2>&1 </dev/null &
    QM_XVFB_PID=$!
    printf '%s\n' "$QM_XVFB_PID" >"$QM_WINE_DIR/tests/$QM_SLOT.xvfb"
    while ! grep -q '[0-9]' "$fifo" 2>/dev/null; do
        kill -0 "$QM_XVFB_PID" 2>/dev/null || qm_fail "Xvfb did not start: $(cat "$QM_TMP/xvfb.log")"
        n=$((n + 1))
        [ $n -lt 200 ] || qm_fail "Xvfb did not report a display"
        sleep 0.05
    done
    export DISPLAY=:$(tr -dc 0-9 <"$fifo")
}

qm_stop_xvfb() {
    [ -n "${QM_XVFB_PID:-}" ] || return 0
    kill "$QM_XVFB_PID" 2>/dev/null
    wait "$QM_XVFB_PID" 2>/dev/null
    rm -f "$QM_WINE_DIR/tests/$QM_SLOT.xvfb"
    QM_XVFB_PID=
}

# qm_screenshot FILE.png|NAME: the whole X screen; a NAME without a slash
# becomes $QM_SHOTS/NAME.png.
qm_screenshot() {
    [ -n "${DISPLAY:-}" ] || { qm_log "no display for a screenshot"; return 1; }
    local file=$1
    case $file in */*) ;; *) file=$QM_SHOTS/$file.png ;; esac
    mkdir -p "$(dirname "$file")"
    import -display "$DISPLAY" -window root "$file" >"$QM_TMP/import.log" 2>&1 </dev/null
}

# qm_assert_png FILE: an image that exists and is not a single flat colour.
qm_assert_png() {
    qm_assert_file "$1"
    local sd
    sd=$(convert "$1" -format '%[fx:standard_deviation]' info: 2>"$QM_TMP/convert.log") ||
        qm_fail "$1 is not an image: $(cat "$QM_TMP/convert.log")"
    awk -v sd="$sd" 'BEGIN { exit !(sd > 0.01) }' || qm_fail "$1 is blank (standard deviation $sd)"
}

# ---- programs under Wine -------------------------------------------------------

# qm_start NAME PROGRAM [ARGS...]: starts a Windows program in the background
# (killed after $QM_TIMEOUT seconds at the latest). Output goes to
# $QM_TMP/NAME.out and NAME.err, never through a pipe; the exit code lands in
# NAME.rc, so qm_finish also works inside $(...).
qm_start() {
    local name=$1
    shift
    rm -f "$QM_TMP/$name.rc"
    {
        status=0
        timeout -k 5 "$QM_TIMEOUT" wine "$@" >"$QM_TMP/$name.out" 2>"$QM_TMP/$name.err" </dev/null || status=$?
        printf '%s\n' "$status" >"$QM_TMP/$name.rc.new"
        mv "$QM_TMP/$name.rc.new" "$QM_TMP/$name.rc"
    } &
}

# qm_finish NAME [SECONDS]: waits for a program started with qm_start and
# prints its exit code; fails when it does not end in time.
qm_finish() {
    local name=$1 limit=${2:-$QM_TIMEOUT} rc n=0
    while [ ! -f "$QM_TMP/$name.rc" ]; do
        n=$((n + 1))
        if [ $n -gt $((limit * 10)) ]; then
            qm_robot windows >"$QM_TMP/windows.txt" 2>&1
            qm_fail "$name did not end within $limit s; windows: $(tr '\n' ';' <"$QM_TMP/windows.txt")"
        fi
        sleep 0.1
    done
    rc=$(cat "$QM_TMP/$name.rc")
    [ "$rc" != 124 ] || qm_fail "$name was killed after $QM_TIMEOUT s"
    printf '%s\n' "$rc"
}

# qm_wine PROGRAM [ARGS...]: runs a Windows program in the foreground with
# the time-out; its output is shown afterwards and its exit code returned.
qm_wine() {
    local n rc=0
    QM_RUNS=$((QM_RUNS + 1))
    n=$QM_TMP/run$QM_RUNS
    timeout -k 5 "$QM_TIMEOUT" wine "$@" >"$n.out" 2>"$n.err" </dev/null || rc=$?
    cat "$n.out"
    cat "$n.err" >&2
    return $rc
}

# qm_robot COMMAND ARGS...: one robot command (see tests/robot/robot.cpp);
# prints what the robot printed, fails the test with the robot's message.
qm_robot() {
    local rc=0
    wine "$QM_TOOLS/robot.exe" "$@" >"$QM_TMP/robot.out" 2>"$QM_TMP/robot.err" </dev/null || rc=$?
    tr -d '\r' <"$QM_TMP/robot.out"
    if [ $rc != 0 ]; then
        tr -d '\r' <"$QM_TMP/robot.err" >&2
        qm_fail "robot $* (exit code $rc)"
    fi
}

# ---- paths and registry -------------------------------------------------------------

# qm_winpath LINUX-PATH: the Windows path of a Linux path.
qm_winpath() {
    winepath -w "$1" >"$QM_TMP/winepath.out" 2>/dev/null </dev/null || qm_fail "winepath -w $1"
    tr -d '\r' <"$QM_TMP/winepath.out"
}

# qm_unixpath WINDOWS-PATH: the Linux path of a Windows path.
qm_unixpath() {
    winepath -u "$1" >"$QM_TMP/winepath.out" 2>/dev/null </dev/null || qm_fail "winepath -u $1"
    tr -d '\r' <"$QM_TMP/winepath.out"
}

# qm_cdrive PATH-BELOW-C: the Linux path of C:\PATH without asking Wine,
# e.g. qm_cdrive 'Program Files\Acme'.
qm_cdrive() {
    printf '%s/drive_c/%s\n' "$WINEPREFIX" "$(printf '%s' "$1" | tr '\\' /)"
}

# qm_reg_query KEY VALUE: prints the data of a registry value (fails when the
# value does not exist). Read live from the running server.
qm_reg_query() {
    local out=$QM_TMP/reg.out
    wine reg query "$1" /v "$2" >"$out" 2>"$QM_TMP/reg.err" </dev/null || return 1
    tr -d '\r' <"$out" | awk -v name="$2" '
        {
            line = $0; sub(/^ +/, "", line)
            if (tolower(substr(line, 1, length(name))) != tolower(name)) next
            rest = substr(line, length(name) + 1)
            if (!match(rest, /^ +REG_[A-Z_]+ */)) next
            print substr(rest, RLENGTH + 1); found = 1; exit
        }
        END { exit !found }'
}

# qm_reg_exists KEY [VALUE]: succeeds when the key (or value) exists.
qm_reg_exists() {
    if [ $# -ge 2 ]; then
        wine reg query "$1" /v "$2" >"$QM_TMP/reg.out" 2>&1 </dev/null
    else
        wine reg query "$1" >"$QM_TMP/reg.out" 2>&1 </dev/null
    fi
}

# qm_reg_add KEY VALUE TYPE DATA, e.g. qm_reg_add 'HKCU\Software\X' Name REG_SZ text
qm_reg_add() {
    wine reg add "$1" /v "$2" /t "$3" /d "$4" /f >"$QM_TMP/reg.out" 2>&1 </dev/null ||
        qm_fail "reg add $1 $2: $(cat "$QM_TMP/reg.out")"
}

# qm_reg_delete KEY [VALUE]
qm_reg_delete() {
    if [ $# -ge 2 ]; then
        wine reg delete "$1" /v "$2" /f >"$QM_TMP/reg.out" 2>&1 </dev/null
    else
        wine reg delete "$1" /f >"$QM_TMP/reg.out" 2>&1 </dev/null
    fi || qm_fail "reg delete $*: $(cat "$QM_TMP/reg.out")"
}

# qm_reg_export KEY FILE: the key as a .reg text in UTF-8.
qm_reg_export() {
    wine reg export "$1" "$QM_TMP/export.reg" /y >"$QM_TMP/reg.out" 2>&1 </dev/null ||
        qm_fail "reg export $1: $(cat "$QM_TMP/reg.out")"
    iconv -f UTF-16 -t UTF-8 "$QM_TMP/export.reg" | tr -d '\r' >"$2"
}
