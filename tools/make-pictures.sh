#!/usr/bin/env bash
# Makes the README's pictures in docs/ with the programs themselves: screens
# of quorvel run off-screen on the demo data (tools/screen_png), and a month
# printed to disk with a laser and a dot-matrix driver, drawn by qv5pdf.
# Run it again whenever the screens or the pages change.
#
#   tools/make-pictures.sh [build directory]     (default: build, a release build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target screen_png qv5pdf demo_events print_drivers help_file >/dev/null
screen_png=$build/tools/screen_png/screen_png
qv5pdf=$build/printed_pages/qv5pdf
out=$top/docs
work=$(mktemp -d)
cd "$work"  # the programs write some files in the current directory
trap 'rm -rf "$work"' EXIT

# fresh_data: a copy of the shipped files and the demo events in $work/data.
fresh_data() {
  rm -rf "$work/data"
  mkdir -p "$work/data"
  cp "$build"/share/*.PD5 "$build/share/calhelp.ch5" "$build/share/demo/calevent.qv5" "$work/data/"
}

# shot <picture> <date> <time> <key>...: the screen after the keys; the first
# key leaves the start-up screen.
shot() {
  local picture=$1 date=$2 time=$3
  shift 3
  fresh_data
  "$screen_png" --date "$date" --time "$time" "$work/data" "$out/$picture" ' ' "$@"
}

shot main-screen.png 2026-12-07 09:41 '<F2>'
shot entry-form.png 2026-12-07 09:41 4 '<Enter>' 1900 '<Enter>' 'Choir practice' '<Enter>' \
  '<Enter>' y '<Enter>' '<Enter>' '<Enter>' 'every 2nd tuesday' '<Enter>'
shot day-agenda.png 2026-04-01 09:41 1

# month_page <driver> <picture>: April 2026 printed to disk (option 7, then
# Disk) with the driver of the monthly calendar, drawn by qv5pdf.
month_page() {
  fresh_data
  "$screen_png" --date 2026-04-01 --time 09:41 "$work/data" - " "
  # The monthly calendar's driver name is the second of the parameter file's.
  printf '%s\0\0\0\0\0\0\0\0\0\0\0\0\0\0' "$1" | head -c 14 |
    dd of="$work/data/calparm.cp5" bs=1 seek=513 conv=notrunc status=none
  (cd "$work/data" && "$screen_png" --date 2026-04-01 --time 09:41 "$work/data" - \
    ' ' 7 d '<Enter>' '<Enter>')  # calprint.prt is written in the current directory
  rm -rf "$work/png"
  "$qv5pdf" --png "$work/png" --dpi 110 "$work/data/calprint.prt"
  cp "$work/png/$(ls "$work/png" | head -n 1)" "$out/$2"
}
month_page HPLJIIPP.PD5 month-laser.png
month_page EPSON.PD5 month-dot-matrix.png
ls -l "$out"/*.png
