#!/bin/bash
# Quorvel against remind on the same events, in one run: for events files of
# 1 to 30,000 events around today, the median wall time of `quorvel /t` and of
# `remind -q -g` (runs taken in turns), both programs' peak memory, and the
# start of the full-screen program up to its main screen (bench/qv_startup);
# then an empty events file against the start of /bin/true. Both programs
# read today's date from the system clock and give warnings 99 days ahead;
# quorvel finds its files in the current directory.
#
# Then twelve month pages from this month on, for 1,000, 10,000 and 30,000
# events: bench/qv_month_pages (the printer bytes of option 7, with the
# shipped EPSON.PD5) against `remind -c12` (a text calendar) and
# `remind -p12 | rem2ps` (PostScript), PAGE_RUNS runs each (default 3: remind
# takes minutes at 30,000 events).
#
# Peak memory is the median of RUNS runs of each program. With OTHER_BUILD
# (an earlier build, say), its `quorvel /t` and month pages are measured in
# the same turns, and their outputs compared with BUILD_DIR's byte for byte.
#
#   bench/compare_remind.sh BUILD_DIR [RUNS] [OTHER_BUILD]   (built with -DQV_BENCH=ON)
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
runs=${2:-15}
other=${3:+$(cd "$3" && pwd)}
work=$(mktemp -d /tmp/qv-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT
quorvel=("$build/quorvel_program/quorvel" /t)
remind=(remind -q -g events.rem)

# Microseconds of one run of a command, its output thrown away.
run_us() {
  local start=${EPOCHREALTIME/./}
  "$@" > /dev/null 2>&1 < /dev/null
  echo $(( ${EPOCHREALTIME/./} - start ))
}

median_ms() {
  sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] / 1000 }'
}

# The median peak resident memory of RUNS runs, in kB.
peak_kb() {
  local i
  for i in $(seq "$runs"); do
    /usr/bin/time -f %M "$@" 2>&1 > /dev/null < /dev/null | tail -1
  done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# Whether two commands write the same bytes.
same_output() {
  local -n first=$1 second=$2
  cmp -s <("${first[@]}" 2>/dev/null < /dev/null) <("${second[@]}" 2>/dev/null < /dev/null) &&
    echo same || echo DIFFERENT
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# Commands (names of arrays) in turns, RUNS times each: their medians in ms.
interleaved() {
  local names=("$@") times=() i n
  for n in "${names[@]}"; do
    local -n command=$n
    "${command[@]}" > /dev/null 2>&1 < /dev/null || true  # warm-up
    times+=("")
  done
  for i in $(seq "$runs"); do
    for n in "${!names[@]}"; do
      local -n command=${names[$n]}
      times[$n]+="$(run_us "${command[@]}") "
    done
  done
  local medians=()
  for n in "${!names[@]}"; do
    medians+=("$(printf '%s\n' ${times[$n]} | median_ms)")
  done
  echo "${medians[*]}"
}

printf "%8s %11s %9s %7s %12s %12s %12s" events "quorvel /t" remind ratio \
  "quorvel KB" "remind KB" "start-up ms"
[ -n "$other" ] && printf " %11s %10s %7s" "other /t" "other KB" output
printf "\n"
other_quorvel=("$other/quorvel_program/quorvel" /t)
for count in 1000 3000 10000 30000; do
  dir="$work/$count"
  mkdir -p "$dir"
  "$build/bench/qv_make_events" --count "$count" --dir "$dir" --today "$(date +%F)"
  cd "$dir"
  if [ -n "$other" ]; then
    read -r ours theirs earlier < <(interleaved quorvel remind other_quorvel)
  else
    read -r ours theirs < <(interleaved quorvel remind)
  fi
  startup=$("$build/bench/qv_startup" "$dir" "$runs" | cut -d' ' -f1)
  printf "%8d %11s %9s %7s %12s %12s %12s" "$count" "$ours" "$theirs" \
    "$(ratio "$ours" "$theirs")" "$(peak_kb "${quorvel[@]}")" "$(peak_kb "${remind[@]}")" "$startup"
  [ -n "$other" ] && printf " %11s %10s %7s" "$earlier" "$(peak_kb "${other_quorvel[@]}")" \
    "$(same_output quorvel other_quorvel)"
  printf "\n"
done

dir="$work/empty"
mkdir -p "$dir"
"$build/bench/qv_make_events" --count 1 --dir "$dir" --today "$(date +%F)"
cd "$dir"
true_command=(/bin/true)
read -r ours trivial < <(interleaved quorvel true_command)
printf "\n%-30s %8s ms\n%-30s %8s ms\n%-30s %8s\n" "quorvel /t, one event" "$ours" \
  "/bin/true" "$trivial" "ratio" "$(ratio "$ours" "$trivial")"

runs=${PAGE_RUNS:-3}
month=$(date +%Y-%m)
start_date=(1 "$(date +%b)" "$(date +%Y)")
pages=("$build/bench/qv_month_pages" . "$month" 12)
remind_text=(remind -c12 events.rem "${start_date[@]}")
remind_postscript() { remind -p12 events.rem "${start_date[@]}" | rem2ps; }
postscript=(remind_postscript)
other_pages=("$other/bench/qv_month_pages" . "$month" 12)
printf "\n%s\n%8s %14s %12s %17s %7s %7s" "twelve month pages, ms" events "qv_month_pages" \
  "remind -c12" "remind -p | rem2ps" ratio ratio
[ -n "$other" ] && printf " %12s %7s" "other pages" output
printf "\n"
for count in 1000 10000 30000; do
  dir="$work/pages-$count"
  mkdir -p "$dir"
  "$build/bench/qv_make_events" --count "$count" --dir "$dir" --today "$(date +%F)"
  cp "$build/share/EPSON.PD5" "$dir/"
  cd "$dir"
  if [ -n "$other" ]; then
    read -r ours text ps earlier < <(interleaved pages remind_text postscript other_pages)
  else
    read -r ours text ps < <(interleaved pages remind_text postscript)
  fi
  printf "%8d %14s %12s %17s %7s %7s" "$count" "$ours" "$text" "$ps" \
    "$(ratio "$ours" "$text")" "$(ratio "$ours" "$ps")"
  [ -n "$other" ] && printf " %12s %7s" "$earlier" "$(same_output pages other_pages)"
  printf "\n"
done
