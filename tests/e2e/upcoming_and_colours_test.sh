# F2 shows the upcoming events of the demo file; Ctrl+E on the month panel
# stores a new colour that the next start uses.
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_DIR/data"
cp "$QV_SHARE/demo/calevent.qv5" "$E2E_DIR/data/"
start_pane "faketime '2026-03-02 08:00:00' '$QV_BIN/quorvel_program/quorvel'"
leave_setup
wait_for "Hit any key"
keys x
wait_for "March 2,2026"
keys F2
wait_for "Upcoming Events"
same_screen upcoming_2026_03_02.txt
# Six events of the demo list fall in the next 99 days: rows 2 to 6 + 4.
text_at 3 33 "Upcoming events for the next 99 days"
text_at 4 33 "Mar 08 [06] Piano recital, town hall"
text_at 6 33 "Mar 31 [29] Hand in the timesheet"
text_at 10 32 "╚"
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
