#!/bin/bash
# `qv5ics export` of whole events files, 1,000 to 30,000 events of the mix:
# median wall time of RUNS runs and peak memory, the day fixed by faketime so
# that the horizon, and so the output, is the same from run to run. With a
# second build directory, that build's qv5ics runs after this one on each file and
# both outputs are compared byte for byte.
#
#   bench/export_ics.sh BUILD_DIR [RUNS] [OTHER_BUILD_DIR]
set -euo pipefail
build=${1:?build directory with -DQV_BENCH=ON}
runs=${2:-5}
other=${3:-}
dir=$(mktemp -d /tmp/qv-export-XXXXXX)
trap 'rm -rf "$dir"' EXIT
today='2026-03-15 12:00:00'

# Median wall time in ms and peak resident memory in MB of RUNS exports.
measure() {
  local program=$1 events=$2 output=$3 times=() peak=0
  for ((run = 0; run < runs; ++run)); do
    local line
    line=$( { /usr/bin/time -f '%e %M' env QUORV5="$(dirname "$events")" faketime "$today" \
              "$program" export -o "$output" "$events" >/dev/null; } 2>&1 | tail -n 1)
    times+=("${line% *}")
    [ "${line#* }" -gt "$peak" ] && peak=${line#* }
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
  printf '%.0f ms, %.1f MB' "$(echo "$median * 1000" | bc)" "$(echo "$peak / 1024" | bc -l)"
}

for count in 1000 3000 10000 30000; do
  mkdir -p "$dir/$count"
  "$build/bench/qv_make_events" --count "$count" --dir "$dir/$count" >/dev/null
  printf '%6d events: %s' "$count" "$(measure "$build/ical/qv5ics" "$dir/$count/CALEVENT.QV5" "$dir/ours.ics")"
  if [ -n "$other" ]; then
    printf ' | other build: %s' "$(measure "$other/ical/qv5ics" "$dir/$count/CALEVENT.QV5" "$dir/theirs.ics")"
    cmp -s "$dir/ours.ics" "$dir/theirs.ics" && printf ' | same bytes' || printf ' | OUTPUTS DIFFER'
  fi
  printf '\n'
done
