#!/usr/bin/env bash
# Times kv-calc over a generated study against a durable copy of the files
# it reads and writes, beyond each program's own start, over repeated runs,
# with bash's own clock (no process of its own inside a timing).
#
#   bench/kv_calc_vs_copy.sh [RUNS] [CHAMBERS ...]      (7 runs; 1000 5000 20000)
#
# The copy is build/bench/durable_copy: each file the calculation reads or
# writes (the working files, catalogues, air tables and defaults, and the
# results file it makes, as the study holds them once calculated) read,
# written beside the old one in a copy of the study, synced and renamed
# over it, then that folder synced; the least a calculation that never
# loses a file has to do with their bytes. kv-calc and the copy each run on
# a fresh copy of the study, synced first so that the copy's write-back is
# nobody's to pay. A program's start is its whole
# process over a command line it refuses at once (no argument: its usage),
# timed the same way; the ratio is of the medians beyond those starts, with
# the ratio of the whole processes beside it.
#
# BUILD=folder times another build; KVCALC=program another kv-calc (an
# earlier build) the same way.
set -euo pipefail
runs=${1:-7}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 5000 20000)
build=${BUILD:-build}
kvcalc=${KVCALC:-$build/tools-bin/kv-calc}
copier=$build/bench/durable_copy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What kv-calc opens in a generated study: it reads the first ten and
# writes the working files again and the results file.
files=(DATARES.TMP AIRTEMPS.TMP PROSYSK.TMP DEFAULT_NIMBO.DEF WALLS.CMB INSUL.CMB
       ANACPTFH.idf ANACPTFH_AZ.vaf ANACPTFH_BZ.vaf PRODUCTS.PRD RESULTS.@@@)

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

now() { echo "${EPOCHREALTIME/[.,]/}"; }

# The whole process of the command given, in ns; the exit status is not
# looked at (the starts end on their usage).
timed() {
    local t0 t1
    t0=$(now)
    "$@" >/dev/null 2>&1 || true
    t1=$(now)
    echo $(((10#$t1 - 10#$t0) * 1000))
}

for n in "${sizes[@]}"; do
    rm -rf "$work"/*
    "$build/bench/make_study" "$work/study" "$n"
    cp -r "$work/study" "$work/done"
    "$kvcalc" "$work/done" >/dev/null
    for f in "${files[@]}"; do
        [ -f "$work/done/$f" ] || { echo "kv_calc_vs_copy: no $f in the study" >&2; exit 1; }
    done
    sync
    calc=() copy=() calcStart=() copyStart=()
    for ((i = 0; i < runs; i++)); do
        rm -rf "$work/calc" "$work/copy"
        cp -r "$work/study" "$work/calc"
        sync
        calc+=("$(timed "$kvcalc" "$work/calc")")
        [ -f "$work/calc/RESULTS.@@@" ] || { echo "kv_calc_vs_copy: kv-calc failed" >&2; exit 1; }
        cp -r "$work/study" "$work/copy"
        sync
        copy+=("$(timed "$copier" "$work/done" "$work/copy" "${files[@]}")")
        for f in "${files[@]}"; do
            cmp -s "$work/done/$f" "$work/copy/$f" ||
                { echo "kv_calc_vs_copy: the copy failed ($f)" >&2; exit 1; }
        done
        calcStart+=("$(timed "$kvcalc")")
        copyStart+=("$(timed "$copier")")
    done
    k=$(printf '%s\n' "${calc[@]}" | median)
    c=$(printf '%s\n' "${copy[@]}" | median)
    ks=$(printf '%s\n' "${calcStart[@]}" | median)
    cs=$(printf '%s\n' "${copyStart[@]}" | median)
    awk -v n="$n" -v r="$runs" -v k="$k" -v c="$c" -v ks="$ks" -v cs="$cs" 'BEGIN {
        printf "%d chambers, %d runs (medians): kv-calc %.1f ms, its start %.1f ms; durable copy", \
            n, r, k / 1e6, ks / 1e6
        printf " %.1f ms, its start %.1f ms;", c / 1e6, cs / 1e6
        # A program takes longer than its start alone: a median start above
        # the median whole run is the load moving between them, no figure.
        if (k > ks && c > cs)
            printf " beyond the starts %.1f against %.1f ms, ratio %.2f;", \
                (k - ks) / 1e6, (c - cs) / 1e6, (k - ks) / (c - cs)
        else
            printf " beyond the starts: refused (a start above its whole run: the load moved);"
        printf " whole processes %.2f\n", k / c }'
done
