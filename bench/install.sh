#!/bin/bash
# Benchmark of the silent installation under Wine, on three payloads made by
# bench/make_payloads.py:
#   tiny   one 1 KiB file: what starting and ending the program costs
#   small  3000 text-like files of 1 to 16 KiB (~25 MiB)
#   large  8 files of 25 MiB (200 MiB)
# and these contenders:
#   ours   the quillpack-made setup program, silent switch S
#   bare   the same without uninstall support: no uninstaller, log or
#          uninstall entry, which is all the other installer's script does
#   nsis   makensis's zlib installer of the same tree, /S
#   plain  a small program of ours that copies the unpacked tree with
#          CreateFile/ReadFile/WriteFile: what creating the files costs at
#          the least under Wine
#   base   only with BASE=FILE: the same package behind another image of the
#          setup program (an earlier build), to measure a change of ours
# One prefix and a warm Wine server for everything; the target folders are
# removed before each run. A round runs every contender once on each
# payload, in an order shuffled for each round and payload (the same
# shuffles every time the benchmark runs), so none always runs first or after
# the same neighbour: a run after another's large write may pay for it, and
# turning a fixed order keeps every contender's neighbour. Runs on this machine
# come out bimodal (a wake-up on the other core, a write that waits for the
# disk), so one round says little: the figures are the medians of ROUNDS
# rounds (at least 7) and, for each comparison, the median of the per-round
# ratios with its quartiles and extremes, for the wall time and for the CPU
# time (the program's and the Wine server's, bench/timed_run.py), which
# other work on a shared machine hardly changes. The load average before and
# after tells how busy the machine was. Last come the program image sizes.
#
#   bench/install.sh                     (after make; installs nsis when missing)
#   ROUNDS=9 PAYLOADS="tiny small" bench/install.sh
#   BASE=/tmp/before/quillmount.exe bench/install.sh
#   QUILLPACK_STUB=/tmp/variant.exe BASE=... CONTENDERS=ours bench/install.sh
set -eu
cd "$(dirname "$0")/.."
ROOT=$PWD
export QM_ROOT=$ROOT QM_BUILD=$ROOT/build
. tests/rig/lib.sh
DATA=$QM_BUILD/bench
WORK=$DATA/install
QP=$QM_BUILD/quillpack
ROUNDS=${ROUNDS:-7}
PAYLOADS=${PAYLOADS:-tiny small large}
BASE=${BASE:-}
[ "$ROUNDS" -ge 7 ] || { echo "ROUNDS must be at least 7: fewer rounds cannot tell 0.9 from 0.6" >&2; exit 1; }

[ -x "$QP" ] || { echo "missing $QP: run make first" >&2; exit 1; }
[ -z "$BASE" ] || [ -f "$BASE" ] || { echo "missing BASE image $BASE" >&2; exit 1; }
. bench/common.sh
need_makensis
mkdir -p "$WORK"
CONTENDERS="${CONTENDERS:-ours bare nsis plain}${BASE:+ base}"
for kind in $PAYLOADS; do
    # The payloads of the builder benchmark, made by its generator.
    [ -d "$DATA/$kind" ] || python3 bench/make_payloads.py "$kind" "$DATA/$kind"
    rm -rf "$WORK/$kind"
    ln -s "$DATA/$kind" "$WORK/$kind"
    printf '[product]\nname = "Bench"\nuninstall = true\n[[files]]\nsource = "%s"\n' "$kind" >"$WORK/$kind.toml"
    (cd "$WORK" && "$QP" build "$kind.toml" -o "$kind-ours.exe" -q --time 1000000000)
    sed 's/^uninstall = true/uninstall = false/' "$WORK/$kind.toml" >"$WORK/$kind-bare.toml"
    (cd "$WORK" && "$QP" build "$kind-bare.toml" -o "$kind-bare.exe" -q --time 1000000000)
    [ -z "$BASE" ] || (cd "$WORK" && "$QP" build "$kind.toml" -o "$kind-base.exe" -q --time 1000000000 --stub "$BASE")
    cat >"$WORK/$kind-install.nsi" <<NSI
Name "Bench"
OutFile "$kind-nsis.exe"
SetCompressor zlib
InstallDir "\$PROGRAMFILES\\BenchNSIS"
RequestExecutionLevel user
Page directory
Page instfiles
Section
  SetOutPath "\$INSTDIR"
  File /r "$kind/*"
SectionEnd
NSI
    (cd "$WORK" && makensis -V1 "$kind-install.nsi" >/dev/null)
done
printf 'Name "Empty"\nOutFile "empty-nsis.exe"\nSetCompressor zlib\nSection\nSectionEnd\n' >"$WORK/empty.nsi"
(cd "$WORK" && makensis -V1 empty.nsi >/dev/null)
PLAIN=$WORK/plain_copy.exe
i686-w64-mingw32-g++ -O2 bench/plain_copy.cpp -o "$PLAIN" -static -s

qm_begin bench_install "$QM_WINE_DIR/bench-install"
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

# run CONTENDER KIND: one run after the target folders are removed; its wall
# and CPU times are appended to $WORK/CONTENDER-KIND.times (line n is round
# n), and the contender's folder below Program Files must then hold every
# file.
run() {
    local who=$1 kind=$2 folder want got
    set -- "$(winpath "$WORK/$kind-$who.exe")" S
    folder=Bench
    case $who in
    nsis) set -- "$1" /S; folder=BenchNSIS ;;
    plain) set -- "$PLAIN" "$(winpath "$WORK/$kind")" 'C:\Program Files\BenchPlain'; folder=BenchPlain ;;
    esac
    rm -rf "$(qm_cdrive 'Program Files/Bench')" "$(qm_cdrive 'Program Files/BenchNSIS')" \
        "$(qm_cdrive 'Program Files/BenchPlain')"
    sync
    python3 bench/timed_run.py "$WORK/$who-$kind.times" wine "$@" >"$QM_TMP/run.out" 2>&1 ||
        { cat "$QM_TMP/run.out" >&2; qm_fail "$who $kind failed"; }
    want=$(find "$WORK/$kind/" -type f | wc -l)
    got=$(find "$(qm_cdrive "Program Files/$folder")" -type f | wc -l)
    [ "$got" -ge "$want" ] || qm_fail "$who $kind installed $got of $want files"
}

rm -f "$WORK"/*.times
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
# A first program warms the server and the prefix. Wine's desktop process
# starts with the first program that needs it and ends a while after the
# last one has gone, so a run after a pause (a slow sync) would also pay
# for starting it: a Notepad kept open holds it for the whole benchmark.
wine notepad >/dev/null 2>&1 </dev/null &
wine "$PLAIN" >/dev/null 2>&1 </dev/null || true
for round in $(seq "$ROUNDS"); do
    for kind in $PAYLOADS; do
        order=$(printf '%s\n' $CONTENDERS | shuf --random-source=<(yes "$round $kind"))
        echo "round $round of $ROUNDS, $kind:" $order >&2
        for who in $order; do run "$who" "$kind"; done
    done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# stats FILE COLUMN: median, quartiles and extremes of a column of numbers.
stats() {
    awk -v c="$2" '{ print $c }' "$1" | sort -g | awk '{ v[NR] = $1 } END {
        q = int((NR + 3) / 4)
        printf "%8.3f %8.3f %8.3f %8.3f %8.3f\n", v[int((NR + 1) / 2)], v[q], v[NR + 1 - q], v[1], v[NR] }'
}

echo
echo "silent installation under Wine, $ROUNDS rounds, $(nproc) cores," \
    "load average $load_before before, $load_after after"
for column in 1 2; do
    echo
    if [ $column = 1 ]; then
        echo "wall time in seconds:"
    else
        echo "CPU time in seconds (the program's and the Wine server's; other work on the machine hardly changes it):"
    fi
    printf '%-7s %-11s %8s %8s %8s %8s %8s\n' payload who median q1 q3 least most
    for kind in $PAYLOADS; do
        for who in $CONTENDERS; do
            printf '%-7s %-11s %s\n' "$kind" "$who" "$(stats "$WORK/$who-$kind.times" $column)"
        done
    done
    # Ours to each other contender in the same round.
    for kind in $PAYLOADS; do
        for other in ${CONTENDERS#ours }; do
            paste "$WORK/ours-$kind.times" "$WORK/$other-$kind.times" |
                awk -v c=$column '{ printf "%.6f\n", $c / $(c + 2) }' >"$WORK/ratio.txt"
            printf '%-7s %-11s %s\n' "$kind" "ours/$other" "$(stats "$WORK/ratio.txt" 1)"
        done
        if [[ " $CONTENDERS " == *" bare "* && " $CONTENDERS " == *" nsis "* ]]; then
            paste "$WORK/bare-$kind.times" "$WORK/nsis-$kind.times" |
                awk -v c=$column '{ printf "%.6f\n", $c / $(c + 2) }' >"$WORK/ratio.txt"
            printf '%-7s %-11s %s\n' "$kind" "bare/nsis" "$(stats "$WORK/ratio.txt" 1)"
        fi
    done
done
echo
echo "program image: ours $(stat -c %s "${QUILLPACK_STUB:-$QM_EXE}") bytes${BASE:+, base $(stat -c %s "$BASE") bytes}," \
    "empty NSIS zlib installer $(stat -c %s "$WORK/empty-nsis.exe") bytes"
