#!/usr/bin/env bash
# Times kv-calc over a generated study against copying the same program
# folder with cp -r, over repeated runs (each on a fresh copy), with bash's
# own clock (no process of its own inside a timing).
#
#   bench/kv_calc_vs_copy.sh [CHAMBERS] [RUNS] [BUILD]
#
# KVCALC=program times another kv-calc (an earlier build) the same way.
set -euo pipefail
n=${1:-5000}
runs=${2:-21}
build=${3:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/make_study" "$work/study" "$n"
sync

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
least() { sort -n | head -1; }

copy_times=()
calc_times=()
for ((i = 0; i < runs; i++)); do
    rm -rf "$work/copy" "$work/calc"
    t0=${EPOCHREALTIME/[.,]/}
    cp -r "$work/study" "$work/copy"
    t1=${EPOCHREALTIME/[.,]/}
    copy_times+=($(((10#$t1 - 10#$t0) * 1000)))
    cp -r "$work/study" "$work/calc"
    # The copy's own write-back is not the calculation's to pay: the first
    # sync of a file would flush it with the journal.
    sync
    t0=${EPOCHREALTIME/[.,]/}
    "${KVCALC:-$build/tools-bin/kv-calc}" "$work/calc" >/dev/null
    t1=${EPOCHREALTIME/[.,]/}
    calc_times+=($(((10#$t1 - 10#$t0) * 1000)))
done
copy=$(printf '%s\n' "${copy_times[@]}" | median)
calc=$(printf '%s\n' "${calc_times[@]}" | median)
copyMin=$(printf '%s\n' "${copy_times[@]}" | least)
calcMin=$(printf '%s\n' "${calc_times[@]}" | least)
awk -v n="$n" -v r="$runs" -v c="$copy" -v k="$calc" -v cm="$copyMin" -v km="$calcMin" 'BEGIN {
    printf "%d chambers, %d runs: cp -r %.1f ms, kv-calc %.1f ms (medians), ratio %.2f;", \
        n, r, c / 1e6, k / 1e6, k / c
    printf " fastest %.1f and %.1f ms, ratio %.2f\n", cm / 1e6, km / 1e6, km / cm }'
