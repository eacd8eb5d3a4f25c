# A character code page 437 cannot hold (here the euro sign), typed in a UTF-8
# terminal, rings the bell and goes nowhere; the rest of the text is taken.
source "$(dirname "$0")/lib.sh"

bell() { tmux -L "$E2E_SOCKET" display-message -p -t e2e '#{window_bell_flag}'; }

start_new_events_file '2026-03-15 10:00:00'
keys 4
wait_for "Define an Event"
keys Enter
keys -l "9:30  "
keys Enter
keys -l "Pay 50"
wait_for "Description:[Pay 50 "
[ "$(bell)" = 0 ] || { echo "a bell before the euro sign"; exit 1; }
keys -l "€ now"
wait_for "Description:[Pay 50 now "
[ "$(bell)" = 1 ] || { echo "no bell for the euro sign"; exit 1; }
keys F5
wait_for "1) Events for today"
keys 9
[ "$(wait_exit)" = 0 ] || exit 1
# The description of the one event: header 71 bytes, then 53 into the record.
description=$(dd if="$E2E_DIR/data/CALEVENT.QV5" bs=1 skip=124 count=32 2>/dev/null)
[ "$description" = "Pay 50 now                      " ] ||
  { echo "stored description: '$description'"; exit 1; }
echo ok
