# The Frequency row refuses a phrase with nothing to repeat by as it is left,
# the "Too many entries" note goes with the form, and events that cross a
# year end are listed and saved in calendar order.
source "$(dirname "$0")/lib.sh"

# The pane with its colours, to compare screens cell by cell.
coloured_screen() { tmux -L "$E2E_SOCKET" capture-pane -e -p -t e2e; }

start_new_events_file '2026-12-20 10:00:00'
main_screen=$(coloured_screen)

# A repeating event: seven words, then numbers alone, then a phrase that holds.
keys 4
wait_for "Define an Event"
keys Enter Enter
keys -l "Bins"
keys Enter Enter y Enter Enter Enter
wait_for "Frequency  :["
keys -l "every 1 2 3 4 5 6 days"
keys Enter
wait_for "I do not understand: every 1 2 3 4 5 6 days"
text_at 1 2 "Too many entries"
text_at 2 0 " **every 1 2 3 4 5 6 days** "
keys Space
wait_for "Frequency  :[every 1 2 3 4 5 6 days"
keys -l "every 2               "
keys Enter
wait_for "Acceptable words"
text_at 9 11 "I do not understand: every 2      "
keys Space
wait_for "Frequency  :[every 2 "
keys -l "every 2 days"
keys Enter
wait_for "End date   :[Eternity]"
text_at 1 2 "Too many entries"  # the note stays while the form is open
keys F5
wait_for "1) Events for today"
if [ "$(coloured_screen)" != "$main_screen" ]; then
  echo "the main screen is not whole after the form"; screen; exit 1
fi

# Two single events, entered out of date order across the year end.
keys 4
wait_for "Define an Event"
keys -l "01/10/27"
keys Enter Enter
keys -l "Dentist"
keys F5
wait_for "1) Events for today"
keys 4
wait_for "Define an Event"
keys -l "12/28/26"
keys Enter Enter
keys -l "Party"
keys F5
wait_for "1) Events for today"

# F8 sorts by description, F8 again by type and date.
keys 3
wait_for "List of Events"
keys F8 F8
wait_for "[ ] 12/28/2026              Party"
text_at 6 11 "01/10/2027              Dentist"
text_at 7 11 "12/20/2026*             Bins"
keys Escape
wait_for "1) Events for today"
keys 9
[ "$(wait_exit)" = 0 ] || exit 1

# The saved file, read field by field: single events first in calendar
# order, then the repeating one, every 2 days.
records=$(/usr/bin/python3 - "$E2E_DIR/data/CALEVENT.QV5" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
count = struct.unpack_from("<h", data, 0)[0] - 32
for i in range(count):
    r = data[71 + 86 * i : 71 + 86 * (i + 1)]
    print(r[0], r[1:9].decode(), r[34:42].decode(), r[42:50].decode(), r[53:85].decode().rstrip())
EOF
)
expected="1 12/28/26 **000000 Eternity Party
1 01/10/27 **000000 Eternity Dentist
3 12/20/26 d 002000 Eternity Bins"
if [ "$records" != "$expected" ]; then
  echo "events file differs:"; echo "$records"; exit 1
fi
echo ok
