# A daily event with its 23 March occurrence moved to 24 March 14:00: F3 and
# '1' on the 9:00 row of the 24th delete that day's own occurrence, and the
# moved one stays. Made non-repeating, the event loses both entries, which the
# form says, and /t no longer shows the moved occurrence. A description saved
# by a click on "F5 -> Save" keeps what was typed; control characters typed
# into a description ring and stay out of the file. In quarter-hour slots a
# long event fills its day without "Out of Control?".
source "$(dirname "$0")/lib.sh"

start_new_events_file '2026-03-22 09:30:00'

keys 4
wait_for "Define an Event"
keys Enter
keys -l "0900"
keys Enter
keys -l "Daily nine"
keys Enter Enter y Enter
wait_for "Frequency  :"
keys Enter Enter
keys -l "daily"
keys F5
wait_for "1) Events for today"

# The first occurrence after today, Monday 23 March, moves to the 24th at 14:00.
keys 3
wait_for "List of Events"
keys F
wait_for "Monday    March  23, 2026"
keys r
wait_for "Reschedule an event"
keys -l "03/24/26"
keys Tab
keys -l "14:00       "
keys F5
wait_for "Rescheduled (14:00)"
keys Escape
wait_for "List of Events"
keys Escape
wait_for "1) Events for today"

keys e
wait_for "Sunday March  22, 2026"
keys PageDown PageDown
wait_for "Tuesday March  24, 2026"
text_at 6 35 " 9:00  Daily nine"
text_at 16 35 " 2:00  Daily nine"
keys Down Down F3
wait_for "Press '1' to delete today's occurrance only"
keys 1
wait_for " 9:00->          "
text_at 16 35 " 2:00  Daily nine"
keys Escape
wait_for "1) Events for today"

# No longer repeating: both entries go, and the form says so.
keys 3
wait_for "List of Events"
keys c
wait_for "Modify an Event"
keys Enter Enter Enter Enter
keys n Enter
keys F5
wait_for "Occurrences removed"
wait_for "This event no longer repeats: the 2 occurrences of it that"
keys Space
wait_for "List of Events"
keys Escape
wait_for "1) Events for today"

# Saved by a click on "F5 -> Save" (screen row 19, column 35).
keys 4
wait_for "Define an Event"
keys Enter Enter
keys -l "Mouse desc"
keys -l $'\e[<0;36;20M'
wait_for "1) Events for today"

# Ctrl-A, Ctrl-B, Ctrl-G, Ctrl-L and Ctrl-Z ring and are not typed.
keys 4
wait_for "Define an Event"
keys Enter Enter
keys -l "Bell"
keys C-a C-b C-g C-l C-z
keys -l "x"
keys F5
wait_for "1) Events for today"
keys 9
[ "$(wait_exit)" = 0 ] || exit 1

events="$E2E_DIR/data/CALEVENT.QV5"
if [ -n "${QV_UPDATE_EXPECTED:-}" ]; then xxd "$events" > "$QV_EXPECTED/occurrences_and_form_input.hex"; fi
if ! diff -u "$QV_EXPECTED/occurrences_and_form_input.hex" <(xxd "$events"); then
  echo "events file differs"; exit 1
fi
report=$(cd "$E2E_DIR/data" && QUORV5="$E2E_DIR/data" faketime '2026-03-24 08:00:00' "$QV_BIN/quorvel_program/quorvel" /t)
if grep -q "Daily nine" <<< "$report"; then
  echo "the moved occurrence of an event that no longer repeats is still reported"; echo "$report"; exit 1
fi

# Quarter-hour slots: an event from 06:00 to 20:00 covers 56 of them.
printf '4\0' | dd of="$E2E_DIR/data/calparm.cp5" bs=1 seek=414 conv=notrunc 2>/dev/null
tmux -L "$E2E_SOCKET" kill-server
rm -f "$E2E_DIR/status"
start_pane "faketime '2026-03-22 09:30:00' '$QV_BIN/quorvel_program/quorvel'"
wait_for "Hit any key"
keys x
wait_for "4) Add an Event to the file"
keys 4
wait_for "Define an Event"
keys Enter
keys -l "06:00-20:00"
keys Enter
keys -l "Conference"
keys F5
wait_for "1) Events for today"
keys e
wait_for "Sunday March  22, 2026"
wait_for " 8:15  Conference"
if screen | grep -q "Out of Control"; then echo "a valid long event is out of control"; screen; exit 1; fi
keys Escape
wait_for "1) Events for today"
keys F2
wait_for "Upcoming Events"
if screen | grep -q "Out of Control"; then echo "a valid long event is out of control"; screen; exit 1; fi
keys Escape
wait_for "1) Events for today"
keys 9
[ "$(wait_exit)" = 0 ] || exit 1
echo ok
