# F2 shows the upcoming events of the demo file; Ctrl+E on the month panel
# stores a new colour that the next start uses.
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_DIR/data"
cp "$QV_SHARE/demo/calevent.qv5" "$E2E_DIR/data/"
start_pane "faketime '2026-03-02 08:00:00' '$QV_BIN/shell/quorvel'"
leave_setup
wait_for "Hit any key"
keys x
wait_for "March 2,2026"
keys F2
wait_for "Upcoming Events"
same_screen upcoming_2026_03_02.txt
keys Escape
wait_for "1) Events for today"
keys C-e
wait_for "To change window"
keys Right F5
wait_for "1) Events for today"
keys 9
[ "$(wait_exit)" = 0 ] || exit 1
# Slot 4 (the month panel) was 0x17; Right adds 16 to the changer's 0x20: 0x30.
[ "$(od -A n -t x1 -j 9 -N 1 "$E2E_DIR/data/calparm.cp5" | tr -d ' ')" = 30 ] ||
  { echo "slot 4 not stored"; od -A d -t x1 -N 12 "$E2E_DIR/data/calparm.cp5"; exit 1; }
echo ok
