#!/bin/bash
# Fuzzes the package loader and the record walk with clang's libFuzzer:
#   scripts/fuzz.sh [SECONDS-PER-FUZZER]   (default 120; also FUZZ_SECONDS)
# Builds build/fuzz, seeds the corpora (kept in build/fuzz/corpus, so later
# runs go on from there) and runs each fuzzer in turn; a crash leaves its
# input in build/fuzz/artifacts and ends with a non-zero exit code.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-${FUZZ_SECONDS:-120}}
out=build/fuzz
# libFuzzer comes with Debian's clang and its runtime.
for p in clang libclang-rt-14-dev; do
    dpkg -s "$p" >/dev/null 2>&1 || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p"
done
cmake -S . -B "$out" -DQM_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" -j "$(nproc)"
mkdir -p "$out/corpus/script" "$out/corpus/package" "$out/artifacts"
setups=()
for f in build/fixtures/roundtrip-setup.exe build/example-setup.exe; do
    [ -f "$f" ] && setups+=("$f")
done
"$out/seed_maker" "$out/corpus/script" "$out/corpus/package" "${setups[@]}"
for name in script package; do
    echo "fuzz_$name: $seconds s"
    "$out/fuzz_$name" "$out/corpus/$name" -max_total_time="$seconds" -max_len=200000 \
        -artifact_prefix="$out/artifacts/$name-" -print_final_stats=1 2>"$out/fuzz_$name.log" ||
        { tail -n 60 "$out/fuzz_$name.log"; echo "fuzz_$name found a failure (see $out/artifacts)"; exit 1; }
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ *DONE)' "$out/fuzz_$name.log" || true
done
echo "fuzzing clean"
