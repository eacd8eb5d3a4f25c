#!/bin/bash
# `qv5ics import` of the files `qv5ics export` writes of events files of
# 1,000 to 30,000 events of the mix, into an empty events file, beside
# libical's own parse of the same file into one tree (qv_libical_parse):
# median wall time of RUNS runs of each, taken in turns, and peak memory.
#
#   bench/import_ics.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?build directory with -DQV_BENCH=ON}
runs=${2:-5}
dir=$(mktemp -d /tmp/qv-import-XXXXXX)
trap 'rm -rf "$dir"' EXIT
today='2026-03-15 12:00:00'

# "seconds peak-KB" of one run of a command.
once() {
  { /usr/bin/time -f '%e %M' "$@" >/dev/null; } 2>&1 | tail -n 1
}

# Median of numbers on standard input.
median() {
  sort -n | sed -n "$(( (runs + 1) / 2 ))p"
}

printf '| events | qv5ics import | libical parse | ratio | peak | libical peak |\n'
printf '|---:|---:|---:|---:|---:|---:|\n'
for count in 1000 3000 10000 30000; do
  mkdir -p "$dir/$count"
  "$build/bench/qv_make_events" --count "$count" --dir "$dir/$count" >/dev/null
  QUORV5="$dir/$count" faketime "$today" "$build/ical/qv5ics" export -o "$dir/$count/all.ics" \
    "$dir/$count/CALEVENT.QV5" >/dev/null
  ours=() theirs=() peak=0 their_peak=0
  for ((run = 0; run < runs; ++run)); do
    rm -f "$dir/$count/into.qv5"
    line=$(once env QUORV5="$dir/$count" "$build/ical/qv5ics" import "$dir/$count/all.ics" \
             "$dir/$count/into.qv5")
    ours+=("${line% *}")
    [ "${line#* }" -gt "$peak" ] && peak=${line#* }
    line=$(once "$build/bench/qv_libical_parse" "$dir/$count/all.ics")
    theirs+=("${line% *}")
    [ "${line#* }" -gt "$their_peak" ] && their_peak=${line#* }
  done
  a=$(printf '%s\n' "${ours[@]}" | median)
  b=$(printf '%s\n' "${theirs[@]}" | median)
  printf '| %d | %.0f ms | %.0f ms | %.2f | %.1f MB | %.1f MB |\n' "$count" \
    "$(echo "$a * 1000" | bc)" "$(echo "$b * 1000" | bc)" "$(echo "$a / $b" | bc -l)" \
    "$(echo "$peak / 1024" | bc -l)" "$(echo "$their_peak / 1024" | bc -l)"
done
