#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/, seeds
# them from the shipped data and the tests' fixtures, and runs each for a
# while; one line per target with its runs and crashes. Crash inputs are kept
# in build-fuzz/crashes/<target>/; the corpora grow in build-fuzz/corpus/.
#
#   tools/fuzz.sh [seconds per target, default 60] [target...]
#
# QV_JOBS sets the parallel build jobs. The exit status is 1 when any target
# crashed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=$top/build-fuzz
jobs=${QV_JOBS:-$(nproc)}
mark=$'\n--qv--\n'

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON -DQV_TESTS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1 || { tail -30 "$build/build.log"; exit 1; }

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$build"/fuzz/fuzz_*; do targets+=("$(basename "$program" | sed 's/^fuzz_//')"); done
fi

# ---- Seeds: shipped data, build outputs and test fixtures only -------------
share=$build/share
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A parameter file as the program writes it, next to the demo events.
cp "$share/demo/calevent.qv5" "$scratch/"
(cd "$scratch" && QUORV5=$scratch ASAN_OPTIONS=detect_leaks=0 "$build/quorvel_program/quorvel" /t \
  </dev/null >/dev/null 2>&1) || true
events=$share/demo/calevent.qv5
entry=$scratch/event_entry.qv5
xxd -r "$top/tests/e2e/expected/event_entry.hex" "$entry"
parameters=$scratch/calparm.cp5
[ -s "$parameters" ] || { echo "no parameter file for the seeds"; exit 1; }
phrases=$(sed -n 's/^[0-9].*|.*|.*|.*|.*|.*| *\(.*[^ ]\) *$/\1/p' "$top/data/demo/events.txt")
times=$(sed -n 's/^[0-9-]* *| *\([0-9:-][0-9:-]*\) *|.*/\1/p' "$top/data/demo/events.txt")
keys_main=('x1'$'\e''9' 'x2'$'\e\e''9' 'x'$'\eOP'' '$'\e[B\e[6~\e[C''9' 'x3'$'\e\e''9'
  'x4Dentist'$'\t''03/15/26'$'\r\e\e''9' 'x5'$'\e\e''9' 'x'$'\e[<0;20;9M''9' 'x'$'\eOR\e[6~\e''9')
keys_setup=('1' ' '$'\r' '2'$'\r\r\r' $'\e' '3'$'\r''EPSON'$'\r')

seed() {  # seed <target> [name] <bytes from stdin>: named by its bytes without a name
  mkdir -p "$seeds/$1"
  local file=$seeds/$1/${2:-new}
  cat >"$file"
  [ -n "${2:-}" ] || mv "$file" "$seeds/$1/$(md5sum <"$file" | cut -c1-16)"
}
join_parts() {  # join_parts <part>...: the parts apart by the mark (files or texts)
  local first=1 p
  for p in "$@"; do
    [ $first = 1 ] || printf '%s' "$mark"
    first=0
    if [ -f "$p" ]; then cat "$p"; else printf '%s' "$p"; fi
  done
}

for f in "$events" "$entry"; do
  seed events_file "$(basename "$f")" <"$f"
  seed old_events_file "$(basename "$f")" <"$f"
  for s in $'\0\0\0\0\0\0\0' $'\x01\x07\x63\x03\x02\x0e\x1a' $'\x08\x05\x10\x01\x0c\x1f\x63'; do
    join_parts "$f" "$s" | seed events_table "$(basename "$f")-$(printf '%s' "$s" | md5sum | cut -c1-8)"
  done
done
join_parts "$parameters" "" | seed parameter_file plain
join_parts "$parameters" $'dmy\nyes\nno\nyes\nno\n1900\n0800\n1700\n4\nFrench\n12\n5\nyes\nno\n30\n1' |
  seed parameter_file typed
for d in "$share"/*.PD5; do
  seed driver_file "$(basename "$d")" <"$d"
  printf '\004%s' "$(head -c 400 "$d" | tr -d '\0')" | seed printer_filter "cells-$(basename "$d")"
done
seed help_file calhelp.ch5 <"$share/calhelp.ch5"
seed printer_filter test_page_0 < <(printf '\000'; cat "$top/tests/e2e/expected/setup_test_page_epson.prt")
seed printer_filter test_page_1 < <(printf '\001'; cat "$top/tests/e2e/expected/setup_test_page_epson.prt")
for k in $'\e[A' $'\e[<0;19;11M' $'\eOP' $'\e[15~' $'\e[6~' $'\e[2~' $'ab\e' $'\xc3\xa9' $'\e[1;5H'; do
  printf '%b%s\000' "\\x$(printf %02x ${#k})" "$k" | seed key_decoder
done
i=0
while IFS= read -r phrase; do
  for language in 0 1 2 3; do
    printf '%b%s' "\\x0$language" "$phrase" | seed repeat_phrase "phrase-$i-$language"
  done
  i=$((i + 1))
done <<<"$phrases"
for text in $times '*' '25dec95' '03/15/26' '15/03/26' '26/03/15' '12-25-95' 'n fr' 'l we' '9:30am' \
  '12:30pm-1:45pm' '0930' '03/15/2026'; do
  printf '\000%s' "$text" | seed date_text
  printf '\005%s' "$text" | seed date_text
done
# A calendar file as option 7 writes it, for the browse screen.
(cd "$scratch" && cp "$share/EPSON.PD5" . && printf 'x7\r\r\r\e\e9' |
  QUORV5=$scratch ASAN_OPTIONS=detect_leaks=0 "$build/quorvel_program/quorvel" >/dev/null 2>&1) || true
calendar=$scratch/calprint.prt
[ -s "$calendar" ] || printf '\f' >"$calendar"
for k in "${keys_main[@]}" 'x8'$'\e[B\e[B+-\e''9'; do
  join_parts "$k" "$events" "$parameters" "$share/calhelp.ch5" "$share/EPSON.PD5" "$calendar" "" |
    seed quorvel
done
join_parts 'x9' "" "" "" "" "" "/t" | seed quorvel "report"
for d in "$share"/EPSON.PD5 "$share"/HPLJIIPL.PD5; do
  join_parts "$calendar" "$d" "Our calendar" | seed browse_file "$(basename "$d")"
done
for p in "$top"/tests/e2e/expected/*.prt "$calendar"; do
  for language in 0 1 2 3; do
    printf '%b' "\\x1$language" | cat - "$p" | seed printout "$(basename "$p")-$language"
  done
done
# The demo events as qv5ics exports them, and the repeat rules of the tests
# of foreign calendars.
ics=$scratch/demo.ics
"$build/ical/qv5ics" export -o "$ics" "$events" >/dev/null 2>&1 || true
[ -s "$ics" ] && { printf '\001' | cat - "$ics" | seed ical_import demo.ics; }
for rule in $(grep -o 'RRULE:[A-Z0-9=;,-]*' "$top/tests/ical/foreign_import_test.cpp" | sort -u); do
  printf '\001BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Program//EN\r\nBEGIN:VEVENT\r\n%s\r\n%s\r\n%s\r\n%s\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
    'UID:seed@other' 'SUMMARY:Imported' 'DTSTART:20260302T090000' "$rule" | seed ical_import
done
for k in "${keys_setup[@]}"; do
  join_parts "$k" "$entry" "$share/EPSON.PD5" "$parameters" | seed qv5setup
done

# ---- Runs ------------------------------------------------------------------
dictionary=$build/fuzz.dict
{
  echo '"\x0a--qv--\x0a"'
  for word in '\x1b[A' '\x1b[B' '\x1b[C' '\x1b[D' '\x1bOP' '\x1b[6~' '\x1b[5~' '\x1b[<0;' \
    '\x1b' '\x0d' '\x1b[2~' '\x1b[3~' '\x1b[H' '\x1b[F'; do
    echo "\"$word\""
  done
} >"$dictionary"

# Inputs that crashed, leaked, hung or ran out of memory (slow ones are kept
# beside them but are no fault).
faults() { find "$1" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l; }

failed=0
for target in "${targets[@]}"; do
  program=$build/fuzz/fuzz_$target
  [ -x "$program" ] || { echo "$target: no such target"; failed=1; continue; }
  corpus=$build/corpus/$target
  crashes=$build/crashes/$target
  mkdir -p "$corpus" "$crashes" "$seeds/$target"
  before=$(faults "$crashes")
  log=$build/logs/$target.log
  mkdir -p "$(dirname "$log")"
  status=0
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 LSAN_OPTIONS=suppressions=$top/fuzz/lsan.supp \
    "$program" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -dict="$dictionary" -artifact_prefix="$crashes/" \
    "$corpus" "$seeds/$target" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  [ -n "$runs" ] || runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
  found=$(($(faults "$crashes") - before))
  [ "$status" = 0 ] || [ "$found" -gt 0 ] || found=1
  printf '%-16s runs %10s  crashes %d\n' "$target" "${runs:-0}" "$found"
  [ "$found" = 0 ] || { failed=1; grep -m3 -E 'ERROR|SUMMARY|deadly' "$log" | sed 's/^/    /'; }
done
exit $failed
