# The day agenda: opened by a click on a day of the month panel, one
# occurrence of a daily event deleted there, an event defined at a slot; the
# events file then holds exactly those changes.
source "$(dirname "$0")/lib.sh"

start_new_events_file '2026-03-15 10:00:00'

keys 4
wait_for "Define an Event"
keys Enter
keys -l "0900"
keys Enter
keys -l "Standup"
keys Enter Enter y Enter
wait_for "Frequency  :"
keys Enter Enter
keys -l "daily"
keys F5
wait_for "1) Events for today"

# Wednesday 18 March in the panel (screen row 7, column 17).
keys -l $'\e[<0;18;8M'
wait_for "Wednesday March  18, 2026"
wait_for " 9:00  Standup"
keys Down Down F3
wait_for "Press '1' to delete today's occurrance only"
keys 1
wait_for " 9:00->"
keys Down Down F10
wait_for "Define an Event"
wait_for "Enter time : 1000"
keys Enter Enter
keys -l "Review"
keys F5
wait_for "10:00->Review"
keys PageDown
wait_for "Thursday March  19, 2026"
wait_for " 9:00  Standup"
keys Escape
wait_for "1) Events for today"
keys 9
[ "$(wait_exit)" = 0 ] || exit 1

if [ -n "${QV_UPDATE_EXPECTED:-}" ]; then xxd "$E2E_DIR/data/CALEVENT.QV5" > "$QV_EXPECTED/day_agenda.hex"; fi
if ! diff -u "$QV_EXPECTED/day_agenda.hex" <(xxd "$E2E_DIR/data/CALEVENT.QV5"); then
  echo "events file differs"; exit 1
fi
echo ok
