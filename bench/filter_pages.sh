#!/usr/bin/env bash
# bench/filter_pages.sh BUILD OUT_DIR [DPI]: pictures of what the printer
# filter prints. quorvel (in tmux, the date fixed by faketime, the demo
# events) prints the month of March 2026 (option 7) and the week of March 2
# (F7) on printer port 1 with the shipped EPSON.PD5, once as shipped (the
# filter draws the box characters) and once with its "MPM Status" off (the
# printer prints them as characters); qv5pdf draws each stream as PNG
# pictures: OUT_DIR/{month,week}-{filtered,unfiltered}.png.
set -euo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
dpi=${3:-40}
source "$(dirname "$0")/../tests/e2e/lib.sh"

# wait_gone <text>: polls the pane until the text has left it (at most 30 s).
wait_gone() {
  local i
  for i in $(seq 1 300); do
    if ! screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "never went: $1"; screen; exit 1
}

# run <kind>: prints the month and the week into $E2E_DIR/<kind>.prt.
run() {
  rm -rf "$E2E_DIR/data" "$E2E_DIR/status"
  mkdir -p "$E2E_DIR/data"
  cp "$build"/share/*.PD5 "$build/share/calhelp.ch5" "$build/share/demo/calevent.qv5" "$E2E_DIR/data/"
  # "MPM Status" is the 16-bit number at offset 44 of the driver record.
  [ "$1" = filtered ] ||
    printf '\0\0' | dd of="$E2E_DIR/data/EPSON.PD5" bs=1 seek=44 conv=notrunc status=none
  export QUORV5_LPT1="$E2E_DIR/$1.prt"
  rm -f "$QUORV5_LPT1"
  start_pane "faketime '2026-03-02 08:00:00' '$build/quorvel_program/quorvel'"
  leave_setup
  wait_for "Hit any key"
  keys x
  wait_for "March 2,2026"
  keys 7
  wait_for "Printer,Console,Disk?"
  keys p Enter
  wait_for "Enter month and year: [Mar26"
  keys Enter
  wait_gone "Print Calendar"
  wait_gone "Calendar Generation"
  keys F7
  sleep 0.5
  wait_gone "Weekly Calendar"
  keys 9
  [ "$(wait_exit)" = 0 ] || { echo "quorvel failed"; exit 1; }
  tmux -L "$E2E_SOCKET" kill-server
  "$build/printed_pages/qv5pdf" --dpi "$dpi" --png "$E2E_DIR/$1" "$QUORV5_LPT1"
  cp "$E2E_DIR/$1/page-001.png" "$out/month-$1.png"
  cp "$E2E_DIR/$1/page-002.png" "$out/week-$1.png"
}

run filtered
run unfiltered
ls -l "$out"
