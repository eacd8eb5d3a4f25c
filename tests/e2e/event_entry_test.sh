# Events through the screens: one defined with option 4, one typed and
# cancelled, a clone, then on the Computing screen one occurrence deleted and
# one moved; the events file written at quitting holds exactly that.
source "$(dirname "$0")/lib.sh"

start_new_events_file '2026-03-15 10:00:00'

keys 4
wait_for "Define an Event"
keys Enter
keys -l "9:30-10:30  "
keys Enter
keys -l "Choir practice"
keys Enter Enter y Enter
wait_for "Frequency  :"
keys -l "03"
keys Enter Enter
keys -l "every tuesday and thursday"
keys Enter
keys F5
wait_for "1) Events for today"

# Typed, then cancelled: nothing of it reaches the file.
keys a
wait_for "Define an Event"
keys Enter Enter
keys -l "Never saved"
keys Escape
wait_for "1) Events for today"

keys 3
wait_for "List of Events"
wait_for "03/15/2026*  9:30 a.m.  Choir practice"
# A clone, renamed.
keys l
wait_for "Clone an Event!"
keys Enter Enter
keys -l "Choir concert "
keys F5
wait_for "Choir concert"
keys F
wait_for "Repeating Cycle"
wait_for "Tuesday   March  17, 2026"
keys d
wait_for "Deleted!"
keys Down r
wait_for "Reschedule an event"
keys -l "03/21/26"
keys Tab
keys -l "14:00       "
keys F5
wait_for "Rescheduled (14:00)"
wait_for "Saturday  March  21, 2026"
keys Escape
wait_for "List of Events"
keys Escape
wait_for "1) Events for today"
keys 9
[ "$(wait_exit)" = 0 ] || exit 1

# The header (2 events, no deletions, next_event_number 3 after the clone's two
# numbers), the two records and the two reschedule entries of the first.
if [ -n "${QV_UPDATE_EXPECTED:-}" ]; then xxd "$E2E_DIR/data/CALEVENT.QV5" > "$QV_EXPECTED/event_entry.hex"; fi
if ! diff -u "$QV_EXPECTED/event_entry.hex" <(xxd "$E2E_DIR/data/CALEVENT.QV5"); then
  echo "events file differs"; exit 1
fi
echo ok
