#!/usr/bin/env bash
# Times kv-calc over a generated study against copying the same program
# folder with cp -r, as the median of repeated runs (each on a fresh copy).
#
#   bench/kv_calc_vs_copy.sh [CHAMBERS] [RUNS] [BUILD]
set -euo pipefail
n=${1:-5000}
runs=${2:-21}
build=${3:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/make_study" "$work/study" "$n"
sync

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

copy_times=()
calc_times=()
for ((i = 0; i < runs; i++)); do
    rm -rf "$work/copy" "$work/calc"
    t0=$(now)
    cp -r "$work/study" "$work/copy"
    t1=$(now)
    copy_times+=($((t1 - t0)))
    cp -r "$work/study" "$work/calc"
    # The copy's own write-back is not the calculation's to pay: the first
    # sync of a file would flush it with the journal.
    sync
    t0=$(now)
    "${KVCALC:-$build/tools-bin/kv-calc}" "$work/calc" >/dev/null
    t1=$(now)
    calc_times+=($((t1 - t0)))
done
copy=$(printf '%s\n' "${copy_times[@]}" | median)
calc=$(printf '%s\n' "${calc_times[@]}" | median)
awk -v n="$n" -v r="$runs" -v c="$copy" -v k="$calc" 'BEGIN {
    printf "%d chambers, median of %d runs: cp -r %.1f ms, kv-calc %.1f ms, ratio %.2f\n",
        n, r, c / 1e6, k / 1e6, k / c }'
