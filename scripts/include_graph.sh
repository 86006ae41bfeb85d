#!/bin/bash
# Prints which subsystem includes which (with the number of include lines)
# and fails when a subsystem includes a higher one or the pairs form a
# cycle. The one pair allowed upwards: the install worker's call into the
# rollback (install -> uninstall).
set -u
cd "$(dirname "$0")/.."
# Lowest first; the builder is the host tool on top.
layers=(util state system package install uninstall ui startup builder)
allowed_up="install uninstall"
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

pairs=$(for from in "${layers[@]}"; do
    grep -ho '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]*/' "$from"/*.h "$from"/*.cpp 2>/dev/null |
        sed 's/.*"\([a-z_]*\)\/$/\1/' | grep -vx "$from" | sed "s/^/$from /"
done | sort | uniq -c | awk '{print $2, $3, $1}')

status=0
echo "subsystem includes (from to lines):"
while read -r from to count; do
    [ -n "$from" ] || continue
    note=""
    if [ -z "${rank[$to]:-}" ]; then
        note="  <- not a subsystem"
        status=1
    elif [ "${rank[$to]}" -gt "${rank[$from]}" ] && [ "$from $to" != "$allowed_up" ]; then
        note="  <- upward"
        status=1
    fi
    printf '  %-10s %-10s %4d%s\n' "$from" "$to" "$count" "$note"
done <<<"$pairs"

# Any cycle besides the allowed pair (tsort names the loop).
if ! grep -v "^$allowed_up " <<<"$pairs" | awk '{print $1, $2}' | tsort >/dev/null; then
    echo "the subsystem includes form a cycle" >&2
    status=1
fi
[ $status -eq 0 ] && echo "layering holds: ${layers[*]} (lowest first)"
exit $status
