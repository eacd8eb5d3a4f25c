# Option 7 with the shipped drivers and the demo events: a month on disk with
# the dot-matrix and the laser driver (compared byte by byte with stored
# files) and shown by option 8, and the printer through QUORV5_LPT1 with the printer filter, which
# draws the box characters as bit images.
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_DIR/data"
cp "$QV_SHARE"/*.PD5 "$QV_SHARE/calhelp.ch5" "$QV_SHARE/demo/calevent.qv5" "$E2E_DIR/data/"
export QUORV5_LPT1="$E2E_DIR/lpt1"

# wait_gone <text>: polls the pane until the text has left it (at most 30 s).
wait_gone() {
  local i
  for i in $(seq 1 300); do
    if ! screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "never went: $1"; screen; exit 1
}

# print <driver> <destination> <range>: one run of option 7, Mar 2026 today.
print() {
  local first_start=yes
  # The monthly calendar's driver name is the second of the parameter file's.
  if [ -f "$E2E_DIR/data/calparm.cp5" ]; then
    first_start=
    printf '%s\0\0\0\0\0\0\0\0\0\0\0\0\0\0' "$1" | head -c 14 |
      dd of="$E2E_DIR/data/calparm.cp5" bs=1 seek=513 conv=notrunc status=none
  fi
  rm -f "$E2E_DIR/status"
  start_pane "faketime '2026-03-02 08:00:00' '$QV_BIN/quorvel_program/quorvel'"
  [ -z "$first_start" ] || leave_setup
  wait_for "Hit any key"
  keys x
  wait_for "March 2,2026"
  keys 7
  wait_for "Printer,Console,Disk?"
  keys "$2" Enter
  wait_for "Enter month and year: [Mar26"
  [ -n "$3" ] && keys Delete Delete Delete Delete Delete "$3"
  keys Enter
  wait_gone "Print Calendar"
  wait_gone "Calendar Generation"
  keys 9
  [ "$(wait_exit)" = 0 ] || exit 1
  tmux -L "$E2E_SOCKET" kill-server
}

compare() {
  if [ -n "${QV_UPDATE_EXPECTED:-}" ]; then cp "$1" "$QV_EXPECTED/$2"; return; fi
  cmp "$1" "$QV_EXPECTED/$2" || { echo "$1 differs from $2"; exit 1; }
}

print EPSON.PD5 d ""
compare "$E2E_DIR/data/calprint.prt" print_2026_03_epson.prt

# Option 8 shows the page as it would print; Down scrolls a week row under
# the frozen heading.
rm -f "$E2E_DIR/status"
start_pane "faketime '2026-03-02 08:00:00' '$QV_BIN/quorvel_program/quorvel'"
wait_for "Hit any key"
keys x
wait_for "March 2,2026"
keys 8
wait_for "Browse Calendar on Disk"
same_screen browse_2026_03_epson.txt
keys Down
wait_for "Piano"
same_screen browse_2026_03_epson_down.txt
# The last row: three days, the small calendars over the empty boxes, the
# bottom border and the right edge whole.
keys Down Down Down
wait_for "February 2026"
same_screen browse_2026_03_epson_last_row.txt
keys Escape
wait_gone "Browse Calendar on Disk"
keys 9
[ "$(wait_exit)" = 0 ] || exit 1
tmux -L "$E2E_SOCKET" kill-server
print HPLJIIPP.PD5 d "Feb26"
compare "$E2E_DIR/data/calprint.prt" print_2026_02_hpljiipp.prt

# A laser page: its row borders reach the right edge without overflow marks.
rm -f "$E2E_DIR/status"
start_pane "faketime '2026-03-02 08:00:00' '$QV_BIN/quorvel_program/quorvel'"
wait_for "Hit any key"
keys x
wait_for "March 2,2026"
keys 8
wait_for "Browse Calendar on Disk"
same_screen browse_2026_02_hpljiipp.txt
keys Escape
wait_gone "Browse Calendar on Disk"
keys 9
[ "$(wait_exit)" = 0 ] || exit 1
tmux -L "$E2E_SOCKET" kill-server

# The printer: the filter stands between the pages and the port.
print EPSON.PD5 p ""
[ -s "$QUORV5_LPT1" ] || { echo "nothing printed"; exit 1; }
grep -q "$(printf '\x1bD\x0b\x16!,7BM')" "$QUORV5_LPT1" || { echo "no tab stops"; exit 1; }
if LC_ALL=C grep -q "$(printf '\xc4\xc4\xc4')" "$QUORV5_LPT1"; then
  echo "box characters reached the printer unfiltered"; exit 1
fi
[ "$(LC_ALL=C grep -c "$(printf '\x1bY')" "$QUORV5_LPT1")" -gt 0 ] ||
  { echo "no bit images"; exit 1; }
echo ok
