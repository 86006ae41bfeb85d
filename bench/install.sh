#!/bin/bash
# Benchmark of the silent installation under Wine, on the two payloads of
# the builder benchmark (bench/make_payloads.py):
#   ours   the quillpack-made setup program, silent switch S
#   nsis   makensis's zlib installer of the same tree, /S
#   plain  a small program of ours that copies the unpacked tree with
#          CreateFile/ReadFile/WriteFile: what creating the files costs at
#          the least under Wine
# One prefix and a warm Wine server for everything; the target folder is
# removed before each run and the three run in alternation, ROUNDS times
# (default 3). Prints medians of wall time, the ratios, and the size of our
# program image beside the stub of an empty NSIS installer.
#
#   bench/install.sh            (after make; installs nsis when missing)
#   ROUNDS=5 bench/install.sh
set -eu
cd "$(dirname "$0")/.."
ROOT=$PWD
export QM_ROOT=$ROOT QM_BUILD=$ROOT/build
. tests/rig/lib.sh
PAYLOADS=$QM_BUILD/bench
WORK=$PAYLOADS/install
QP=$QM_BUILD/quillpack
ROUNDS=${ROUNDS:-3}

[ -x "$QP" ] || { echo "missing $QP: run make first" >&2; exit 1; }
. bench/common.sh
need_makensis
mkdir -p "$WORK"
for kind in small large; do
    # The payloads of the builder benchmark, made by its generator.
    [ -d "$PAYLOADS/$kind" ] || python3 bench/make_payloads.py "$kind" "$PAYLOADS/$kind"
    rm -rf "$WORK/$kind"
    ln -s "$PAYLOADS/$kind" "$WORK/$kind"
    printf '[product]\nname = "Bench"\nuninstall = true\n[[files]]\nsource = "%s"\n' "$kind" >"$WORK/$kind.toml"
    (cd "$WORK" && "$QP" build "$kind.toml" -o "$kind-qp.exe" -q --time 1000000000)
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

# timed NAME KIND FOLDER COMMAND...: one run after the target folders are
# removed; the wall time is appended to $WORK/NAME-KIND.install, and FOLDER
# (below Program Files) must then hold every file of the payload.
timed() {
    local name=$1 kind=$2 folder=$3 start end want got
    shift 3
    rm -rf "$(qm_cdrive 'Program Files/Bench')" "$(qm_cdrive 'Program Files/BenchNSIS')" \
        "$(qm_cdrive 'Program Files/BenchPlain')"
    sync
    start=$(date +%s.%N)
    wine "$@" >"$QM_TMP/run.out" 2>&1 </dev/null || { cat "$QM_TMP/run.out" >&2; qm_fail "$name $kind failed"; }
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l >>"$WORK/$name-$kind.install"
    want=$(find "$WORK/$kind/" -type f | wc -l)
    got=$(find "$(qm_cdrive "Program Files/$folder")" -type f | wc -l)
    [ "$got" -ge "$want" ] || qm_fail "$name $kind installed $got of $want files"
}

rm -f "$WORK"/*.install
# A first program warms the server and the prefix.
wine "$PLAIN" >/dev/null 2>&1 </dev/null || true
for round in $(seq "$ROUNDS"); do
    echo "round $round of $ROUNDS" >&2
    for kind in small large; do
        timed ours "$kind" Bench "$(winpath "$WORK/$kind-qp.exe")" S
        timed nsis "$kind" BenchNSIS "$(winpath "$WORK/$kind-nsis.exe")" /S
        timed plain "$kind" BenchPlain "$PLAIN" "$(winpath "$WORK/$kind")" 'C:\Program Files\BenchPlain'
    done
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
fastest() { sort -n "$1" | head -1; }
# Other work on the machine slows every contender; the load says how much.
echo
echo "silent installation under Wine, $ROUNDS rounds, wall time in seconds" \
    "(load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"
printf '%-8s %-8s %10s %10s %10s %12s %12s\n' payload figure ours nsis plain ours/nsis ours/plain
for kind in small large; do
    for figure in median fastest; do
        o=$($figure "$WORK/ours-$kind.install") n=$($figure "$WORK/nsis-$kind.install")
        p=$($figure "$WORK/plain-$kind.install")
        printf '%-8s %-8s %10.3f %10.3f %10.3f %12.3f %12.3f\n' "$kind" "$figure" "$o" "$n" "$p" \
            "$(echo "$o / $n" | bc -l)" "$(echo "$o / $p" | bc -l)"
    done
done
echo
echo "program image: ours $(stat -c %s "$QM_EXE") bytes, empty NSIS zlib installer $(stat -c %s "$WORK/empty-nsis.exe") bytes"
