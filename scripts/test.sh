#!/bin/bash
# Runs every test of a finished build: the layering check, the host-side
# suite and the Windows-side suite (its programs run under Wine), two tests
# at a time each, then prints both summaries; fails when any of them fails.
set -u
cd "$(dirname "$0")/.."
export QM_ROOT=$PWD QM_BUILD=$PWD/build
. tests/rig/lib.sh
QM_TEST=test.sh

# The Wine template is made here, before parallel tests would all wait for
# it; the unit-test session stays up for the whole run.
qm_unit_session $$ || qm_fail "cannot prepare the Wine prefixes under $QM_WINE_DIR"

logs=$(mktemp -d "${TMPDIR:-/tmp}/qm-ctest.XXXXXX")
cleanup() {
    qm_unit_leave $$
    qm_cleanup_leftovers
    rm -rf "$logs"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

status=0
echo "=== layering ==="
layering="holds"
./scripts/include_graph.sh || { layering="broken (see above)"; status=1; }

for side in host win; do
    if [ ! -d "build/$side" ]; then
        echo "build/$side is missing: run make first" >&2
        status=1
        continue
    fi
    echo "=== $side tests ==="
    ctest --test-dir "build/$side" --output-on-failure -j2 --output-log "$logs/$side.log" ||
        status=1
done

echo
echo "=== summary ==="
echo "layering: $layering"
for side in host win; do
    [ -f "$logs/$side.log" ] || continue
    echo "$side:"
    grep -E 'tests passed|No tests were found|The following tests|^[[:space:]]+[0-9]+ - ' "$logs/$side.log" |
        sed 's/^/    /'
done
exit $status
