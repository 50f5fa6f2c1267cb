#!/bin/sh
# The objects of kv_common call one another in one direction only: an edge
# A -> B where an object A leaves undefined a symbol that only B defines,
# and no object reaches itself through others (tsort finds no loop). The
# includes alone would not show a call that goes up a layer.
#
#   common_layers.sh OBJECT_DIR      (build/common/CMakeFiles/kv_common.dir)
set -eu

dir=${1:?the folder of the objects of kv_common}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
found=0
for o in "$dir"/*.o; do
    [ -e "$o" ] || continue
    found=1
    n=$(basename "$o" .cpp.o)
    nm --defined-only "$o" | awk -v n="$n" '$2 ~ /^[TWVBDR]$/ { print $3, n }' >>"$work/defined"
    nm --undefined-only "$o" | awk -v n="$n" '{ print $NF, n }' >>"$work/undefined"
done
[ "$found" = 1 ] || { echo "no objects in $dir" >&2; exit 1; }
# A symbol defined by one object only (an inline one, defined by many, is
# no call between them).
sort "$work/defined" | awk '{ c[$1]++; o[$1] = $2 } END { for (s in c) if (c[s] == 1) print s, o[s] }' |
    sort >"$work/owners"
sort "$work/undefined" >"$work/needs"
join "$work/needs" "$work/owners" | awk '$2 != $3 { print $2, $3 }' | sort -u >"$work/edges"
if ! tsort "$work/edges" >/dev/null 2>"$work/loop"; then
    echo "kv_common's objects call round in a circle:" >&2
    cat "$work/loop" >&2
    exit 1
fi
echo "kv_common: $(wc -l <"$work/edges") calls between its objects, none round in a circle"
