#!/bin/bash
# What qv5notify costs, on events files of 1,000 to 30,000 events around
# 4 January 2027 (bench/qv_make_events), the date fixed by faketime:
#   - its peak memory after planning the day against `quorvel /t` on the same
#     file (both with faketime preloaded), and its memory while it sleeps;
#   - the CPU ticks (user and system, /proc/PID/stat) it uses over a minute in
#     which nothing falls due, and the notifications of that minute (none);
#   - how late a notification goes out after its due time: one event at 14:00,
#     the program started at 13:59:58 (median of RUNS runs, wall clock).
#
#   bench/notify_costs.sh BUILD_DIR [RUNS]     (BUILD_DIR built with -DQV_BENCH=ON)
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
runs=${2:-5}
work=$(mktemp -d /tmp/qv-notify-costs-XXXXXX)
notify_pid=
trap '[ -n "$notify_pid" ] && kill "$notify_pid" 2>/dev/null; rm -rf "$work"' EXIT
libfaketime=
for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
  [ -e "$candidate" ] && { libfaketime=$candidate; break; }
done
[ -n "$libfaketime" ] || { echo "libfaketime not found"; exit 1; }

# at <yyyy-mm-dd hh:mm:ss> <command...>: the command from that local time on,
# in place of the shell that runs it (so that $! is the program).
at() {
  local time=$1
  shift
  exec env TZ=UTC FAKETIME="@$time" LD_PRELOAD="$libfaketime" "$@"
}

status_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
lines() { wc -l < "$1"; }

echo "| events | quorvel /t peak | qv5notify peak | ratio | qv5notify asleep | CPU ticks over an idle minute | notifications in that minute |"
echo "|---:|---:|---:|---:|---:|---:|---:|"
for count in 1000 10000 30000; do
  data="$work/data-$count"
  mkdir -p "$data" "$work/report-$count"
  "$build/bench/qv_make_events" --count "$count" --dir "$data" --today 2027-01-04 > /dev/null
  rm -f "$data/events.rem"
  cp "$data"/* "$work/report-$count/"  # quorvel /t may write its parameter file
  report_kb=$(cd "$work/report-$count" && QUORV5="$work/report-$count" \
    /usr/bin/time -f %M env TZ=UTC FAKETIME="@2027-01-04 03:00:30" LD_PRELOAD="$libfaketime" \
    "$build/quorvel_program/quorvel" /t 2>&1 > /dev/null < /dev/null | tail -1)

  out="$work/notices-$count.txt"
  QUORV5="$data" XDG_STATE_HOME="$work/state-$count" \
    at "2027-01-04 03:00:30" "$build/notify/qv5notify" --stdout --before 0 > "$out" &
  notify_pid=$!
  sleep 2
  peak_kb=$(status_kb "$notify_pid" VmHWM)
  ticks=$(cpu_ticks "$notify_pid")
  before=$(lines "$out")
  sleep 60
  idle_ticks=$(( $(cpu_ticks "$notify_pid") - ticks ))
  sent=$(( $(lines "$out") - before ))
  asleep_kb=$(status_kb "$notify_pid" VmRSS)
  kill "$notify_pid"
  wait "$notify_pid" 2>/dev/null || true
  notify_pid=
  printf '| %s | %.1f MB | %.1f MB | %.2f | %.1f MB | %s | %s |\n' "$count" \
    "$(bc -l <<< "$report_kb / 1024")" "$(bc -l <<< "$peak_kb / 1024")" \
    "$(bc -l <<< "$peak_kb / $report_kb")" "$(bc -l <<< "$asleep_kb / 1024")" "$idle_ticks" "$sent"
done

# Lateness: the program's clock starts at 13:59:58 when it starts, so the
# notification is due two seconds of the wall clock after the start.
data="$work/one"
mkdir -p "$data"
printf '2027-01-04 | 14:00 | Team meeting | b | 0 |\n' > "$work/one.txt"
"$build/tools/make_demo_events/make_demo_events" "$work/one.txt" "$data/calevent.qv5"
lateness=()
for run in $(seq "$runs"); do
  out="$work/one-$run.txt"
  : > "$out"
  start=${EPOCHREALTIME/./}
  QUORV5="$data" XDG_STATE_HOME="$work/state-one-$run" \
    at "2027-01-04 13:59:58" "$build/notify/qv5notify" --stdout --before 0 > "$out" &
  notify_pid=$!
  while [ ! -s "$out" ]; do sleep 0.002; done
  lateness+=($(( ${EPOCHREALTIME/./} - start - 2000000 )))
  kill "$notify_pid"
  wait "$notify_pid" 2>/dev/null || true
  notify_pid=
done
printf 'A notification due at 14:00 went out %s ms after it (median of %s runs; each: %s us)\n' \
  "$(printf '%s\n' "${lateness[@]}" | sort -n |
     awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] / 1000 }')" \
  "$runs" "${lateness[*]}"
