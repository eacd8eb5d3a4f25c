# The day agenda without time slots ("Slots per hour" 0) and on the 24-hour
# clock: one line per event, the list scrolled to its last event.
source "$(dirname "$0")/lib.sh"

start_pane "faketime '2026-03-15 10:00:00' '$QV_BIN/quorvel_program/quorvel'"
leave_setup
wait_for "cannot locate"
keys y
wait_for "Hit any key"
keys x
wait_for "1) Events for today"
# Twenty events on the 16th, an hour apart from 00:30 on.
for hour in $(seq 0 19); do
  keys 4
  wait_for "Define an Event"
  keys -l "03/16/26"
  keys Enter
  keys -l "$(printf '%02d30' "$hour")"
  keys Enter
  keys -l "Event $hour"
  keys F5
  wait_for "1) Events for today"
done
keys 9
[ "$(wait_exit)" = 0 ] || exit 1

parm="$E2E_DIR/data/calparm.cp5"
printf '0\0' | dd of="$parm" bs=1 seek=414 conv=notrunc 2>/dev/null  # Slots per hour
printf '2\0' | dd of="$parm" bs=1 seek=424 conv=notrunc 2>/dev/null  # Print Time Format
tmux -L "$E2E_SOCKET" kill-server
rm -f "$E2E_DIR/status"
start_pane "faketime '2026-03-16 10:00:00' '$QV_BIN/quorvel_program/quorvel'"
wait_for "Hit any key"
keys x
wait_for "1) Events for today"
keys e
wait_for "Monday March  16, 2026        0 ↑, 2 ↓"
wait_for " 1:30a.m. Event 1"
wait_for "17:30p.m. Event 17"
keys C-End Down Down
wait_for "Monday March  16, 2026        2 ↑, 0 ↓"
wait_for "18:30p.m. Event 18"
wait_for "Event 19"
keys Escape
wait_for "1) Events for today"
keys 9
[ "$(wait_exit)" = 0 ] || exit 1
echo ok
