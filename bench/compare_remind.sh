#!/bin/bash
# Whole-process timings of `quorvel /t` and of remind on the same events, for
# events files of 1,000 to 30,000 events around today: the median wall time
# of RUNS runs of each, in milliseconds. Both read today's date from the
# system clock; quorvel finds its files in the current directory.
#
#   bench/compare_remind.sh BUILD_DIR [RUNS]     (BUILD_DIR built with -DQV_BENCH=ON)
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
runs=${2:-15}
work=$(mktemp -d /tmp/qv-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Microseconds of one run of a command, its output thrown away.
run_us() {
  local start=${EPOCHREALTIME/./}
  "$@" > /dev/null 2>&1 < /dev/null
  echo $(( ${EPOCHREALTIME/./} - start ))
}

median_ms() {
  sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] / 1000 }'
}

printf "%8s %12s %12s %8s\n" events "quorvel /t" remind ratio
for count in 1000 3000 10000 30000; do
  dir="$work/$count"
  mkdir -p "$dir"
  "$build/bench/qv_make_events" --count "$count" --dir "$dir" --today "$(date +%F)"
  cd "$dir"
  run_us "$build/shell/quorvel" /t > /dev/null  # warm-up
  run_us remind -q events.rem > /dev/null
  ours=$(for i in $(seq "$runs"); do run_us "$build/shell/quorvel" /t; done | median_ms)
  theirs=$(for i in $(seq "$runs"); do run_us remind -q events.rem; done | median_ms)
  printf "%8d %12s %12s %8s\n" "$count" "$ours" "$theirs" \
    "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')"
done
