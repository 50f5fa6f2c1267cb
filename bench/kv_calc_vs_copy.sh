#!/usr/bin/env bash
# Times kv-calc over a generated study against the least work that gives
# the same files, beyond each program's own start, over repeated runs, with
# bash's own clock (no process of its own inside a timing).
#
#   bench/kv_calc_vs_copy.sh [RUNS] [CHAMBERS ...]      (7 runs; 1000 5000 20000)
#
# kv-calc reads the study and writes three files: DATARES.TMP, PROSYSK.TMP
# and RESULTS.@@@, as one set that a kill or a power cut at any point leaves
# all old or all new. The baseline is the least such a set needs with the
# same bytes, build/bench/durable_copy --set: the three written beside the
# old ones and synced, a journal written and synced, the folder synced, the
# renames, the folder synced. Beside it a plain durable copy of the three
# (each synced and renamed, the folder synced once). Each run is on a fresh
# copy of the study, synced first so that the copy's write-back is nobody's
# to pay. A program's start is its whole process over a command line it
# refuses at once (no argument: its usage), timed the same way. Printed for
# each size: the medians, wall and processor time (user and system, of the
# process and its children), beyond the starts, and the ratios of kv-calc
# to the least set and to the plain copy. The goal: kv-calc within 1.1 times
# the least set beyond the starts.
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

# What kv-calc writes in a generated study (it only reads the others).
files=(DATARES.TMP PROSYSK.TMP RESULTS.@@@)

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

now() { echo "${EPOCHREALTIME/[.,]/}"; }

# The whole process of the command given: "wall-ns cpu-ns", the processor
# time its user and system time (bash's `times`, in a subshell of its own
# whose only child is the command, written to a file: a pipe would read the
# times of another subshell); the exit status is not looked at (the
# starts end on their usage).
timed() {
    (
        local t0 t1 user sys
        t0=$(now)
        "$@" >/dev/null 2>&1 || true
        t1=$(now)
        times >"$work/times"
        { read -r _ _; read -r user sys; } <"$work/times"
        echo "$(((10#$t1 - 10#$t0) * 1000)) $user $sys" |
            awk '{ split($2, u, /[ms]/); split($3, s, /[ms]/)
                   printf "%d %d\n", $1, ((u[1] + s[1]) * 60 + u[2] + s[2]) * 1e9 }'
    )
}
wall() { printf '%s\n' "$@" | awk '{ print $1 }' | median; }
cpu() { printf '%s\n' "$@" | awk '{ print $2 }' | median; }

for n in "${sizes[@]}"; do
    rm -rf "$work"/*
    "$build/bench/make_study" "$work/study" "$n"
    cp -r "$work/study" "$work/done"
    "$kvcalc" "$work/done" >/dev/null
    for f in "${files[@]}"; do
        [ -f "$work/done/$f" ] || { echo "kv_calc_vs_copy: no $f in the study" >&2; exit 1; }
    done
    sync
    calc=() least=() copy=() calcStart=() copyStart=()
    for ((i = 0; i < runs; i++)); do
        rm -rf "$work/calc" "$work/least" "$work/copy"
        cp -r "$work/study" "$work/calc"
        sync
        calc+=("$(timed "$kvcalc" "$work/calc")")
        [ -f "$work/calc/RESULTS.@@@" ] || { echo "kv_calc_vs_copy: kv-calc failed" >&2; exit 1; }
        for kind in least copy; do
            cp -r "$work/study" "$work/$kind"
            sync
            if [ "$kind" = least ]; then
                least+=("$(timed "$copier" --set "$work/done" "$work/least" "${files[@]}")")
            else
                copy+=("$(timed "$copier" "$work/done" "$work/copy" "${files[@]}")")
            fi
            for f in "${files[@]}"; do
                cmp -s "$work/done/$f" "$work/$kind/$f" ||
                    { echo "kv_calc_vs_copy: the $kind copy failed ($f)" >&2; exit 1; }
            done
        done
        calcStart+=("$(timed "$kvcalc")")
        copyStart+=("$(timed "$copier")")
    done
    awk -v n="$n" -v r="$runs" \
        -v k="$(wall "${calc[@]}")" -v l="$(wall "${least[@]}")" -v c="$(wall "${copy[@]}")" \
        -v ks="$(wall "${calcStart[@]}")" -v cs="$(wall "${copyStart[@]}")" \
        -v kc="$(cpu "${calc[@]}")" -v lc="$(cpu "${least[@]}")" -v cc="$(cpu "${copy[@]}")" \
        -v ksc="$(cpu "${calcStart[@]}")" -v csc="$(cpu "${copyStart[@]}")" 'BEGIN {
        printf "%d chambers, %d runs (medians, ms; processor time in brackets):\n", n, r
        printf "  kv-calc %.1f (%.1f), its start %.1f (%.1f)\n", k / 1e6, kc / 1e6, ks / 1e6, ksc / 1e6
        printf "  least set %.1f (%.1f), plain durable copy %.1f (%.1f), their start %.1f (%.1f)\n", \
            l / 1e6, lc / 1e6, c / 1e6, cc / 1e6, cs / 1e6, csc / 1e6
        # A program takes longer than its start alone: a median start above
        # the median whole run is the load moving between them, no figure.
        if (k > ks && l > cs && c > cs) {
            printf "  beyond the starts: kv-calc %.1f, least set %.1f, plain copy %.1f;", \
                (k - ks) / 1e6, (l - cs) / 1e6, (c - cs) / 1e6
            printf " kv-calc / least set %.2f (goal 1.1), / plain copy %.2f\n", \
                (k - ks) / (l - cs), (k - ks) / (c - cs)
        } else
            printf "  beyond the starts: refused (a start above its whole run: the load moved)\n"
        printf "  processor time beyond the starts: kv-calc %.1f, least set %.1f\n", \
            (kc - ksc) / 1e6, (lc - csc) / 1e6
        printf "  whole processes: kv-calc / least set %.2f\n", k / l }'
done
