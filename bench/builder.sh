#!/bin/bash
# Benchmark of the package builder: quillpack beside Debian's makensis (zlib
# compressor, a script that installs the same tree), on two payloads made
# with a fixed seed:
#   small  3000 text-like files of 1 to 16 KiB in a three-level tree (~25 MiB)
#   large  8 files of 25 MiB: four text-like, four random (200 MiB)
# The two builders run in alternation, ROUNDS times each (default 3); the
# figures are medians of wall time, CPU time and output size, the fastest
# wall time (the run least disturbed by other work on the machine), and
# the ratios.
# Then the checksum of a 200 MiB setup program is timed under Wine with the
# setup program's own function: 512-byte pieces (the original design), the
# 64 KiB pieces it reads now, and a mapped view.
#
#   bench/builder.sh            (after make; installs nsis when missing)
#   ROUNDS=5 bench/builder.sh
set -eu
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$ROOT/build
WORK=$BUILD/bench
QP=$BUILD/quillpack
ROUNDS=${ROUNDS:-3}

[ -x "$QP" ] || { echo "missing $QP: run make first" >&2; exit 1; }
. bench/common.sh
need_makensis
mkdir -p "$WORK"

# Payloads are made again only when their generator changed.
stamp=$(sha256sum bench/make_payloads.py | cut -c1-16)
for kind in small large; do
    if [ "$(cat "$WORK/$kind.stamp" 2>/dev/null)" != "$stamp" ]; then
        echo "making the $kind payload" >&2
        rm -rf "$WORK/$kind"
        python3 bench/make_payloads.py "$kind" "$WORK/$kind"
        echo "$stamp" >"$WORK/$kind.stamp"
    fi
    printf '[product]\nname = "Bench"\n[[files]]\nsource = "%s"\n' "$kind" >"$WORK/$kind.toml"
    cat >"$WORK/$kind.nsi" <<EOF
Name "Bench"
OutFile "$kind-nsis.exe"
SetCompressor zlib
InstallDir "\$PROGRAMFILES\\Bench"
RequestExecutionLevel user
Page directory
Page instfiles
Section
  SetOutPath "\$INSTDIR"
  File /r "$kind/*"
SectionEnd
EOF
done

# run NAME COMMAND...: one timed run in $WORK; appends "wall cpu size" to
# $WORK/NAME.times (size of the output named by $OUT).
run() {
    local name=$1
    shift
    (cd "$WORK" && /usr/bin/time -f '%e %U %S' -o "$WORK/time.txt" "$@" >"$WORK/run.log" 2>&1) ||
        { cat "$WORK/run.log" >&2; exit 1; }
    read -r wall user sys <"$WORK/time.txt"
    echo "$wall $(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }') $(stat -c %s "$WORK/$OUT")" >>"$WORK/$name.times"
}

rm -f "$WORK"/*.times
for round in $(seq "$ROUNDS"); do
    echo "round $round of $ROUNDS" >&2
    for kind in small large; do
        OUT=$kind-qp.exe run "qp-$kind" "$QP" build "$kind.toml" -o "$kind-qp.exe" -q --time 1000000000
        OUT=$kind-nsis.exe run "nsis-$kind" makensis -V1 "$kind.nsi"
    done
done

# median FILE COLUMN
median() {
    sort -n -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

# fastest FILE COLUMN: the least value (the run least disturbed by others).
fastest() {
    sort -n -k"$2" "$1" | awk -v c="$2" 'NR == 1 { print $c }'
}

echo
echo "builder benchmark, $ROUNDS rounds, $(nproc) cores, makensis $(makensis -VERSION)," \
    "load average $(cut -d' ' -f1 /proc/loadavg)"
printf '%-8s %-10s %13s %13s %10s %14s\n' payload builder "median wall s" "fastest wall" "cpu s" "output bytes"
for kind in small large; do
    for b in qp nsis; do
        f=$WORK/$b-$kind.times
        printf '%-8s %-10s %13s %13s %10s %14s\n' "$kind" "$([ $b = qp ] && echo quillpack || echo makensis)" \
            "$(median "$f" 1)" "$(fastest "$f" 1)" "$(median "$f" 2)" "$(median "$f" 3)"
    done
    tq=$(median "$WORK/qp-$kind.times" 1) tn=$(median "$WORK/nsis-$kind.times" 1)
    fq=$(fastest "$WORK/qp-$kind.times" 1) fn=$(fastest "$WORK/nsis-$kind.times" 1)
    sq=$(median "$WORK/qp-$kind.times" 3) sn=$(median "$WORK/nsis-$kind.times" 3)
    awk -v k="$kind" -v tq="$tq" -v tn="$tn" -v fq="$fq" -v fn="$fn" -v sq="$sq" -v sn="$sn" \
        'BEGIN { printf "%-8s quillpack/makensis: time %.2f (fastest runs %.2f), size %.4f\n", k, tq / tn, fq / fn, sq / sn }'
done

# The checksum of a 200 MiB setup program (the large payload stored).
printf '[product]\nname = "Bench"\n[[files]]\nsource = "large"\ncompress = false\n' >"$WORK/stored.toml"
(cd "$WORK" && "$QP" build stored.toml -o stored-qp.exe -q --time 1000000000)
# The setup program's own checksum function, in the old 512-byte pieces,
# the 64 KiB pieces it uses now, and through a mapped view.
CK=$WORK/checksum_bench.exe
i686-w64-mingw32-g++ -O2 -I"$ROOT" bench/checksum_bench.cpp -o "$CK" -L"$BUILD/win" -lqm_core -lz \
    -lcomctl32 -lshell32 -lole32 -luuid -ladvapi32 -lgdi32 -luser32 -lkernel32 -lversion -static
echo
echo "checksum of a $(stat -c %s "$WORK/stored-qp.exe")-byte setup program under Wine:"
"$ROOT/tests/rig/wine-run" "$CK" "$(printf 'Z:%s' "$WORK/stored-qp.exe" | tr / '\\')" "$ROUNDS" 512 65536
