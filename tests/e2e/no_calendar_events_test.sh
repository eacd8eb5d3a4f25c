# Events shown on no calendar ('x') are listed nowhere: not in the /t report,
# today or upcoming, and not in the F2 window.
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_DIR/data"
cat > "$E2E_DIR/events.txt" <<'LIST'
2026-03-15 |       | Shown today                      | b | 5  |
2026-03-15 |       | Hidden today                     | x | 5  |
2026-03-18 | 09:00 | Shown ahead                      | d | 5  |
2026-03-18 | 10:00 | Hidden ahead                     | x | 5  |
2026-03-01 |       | Hidden weekly                    | x | 9  | | every week
LIST
"$QV_BIN/tools/make_demo_events/make_demo_events" "$E2E_DIR/events.txt" \
  "$E2E_DIR/data/calevent.qv5"
( cd "$E2E_DIR/data" && QUORV5="$E2E_DIR/data" faketime "2026-03-15 08:00:00" \
    "$QV_BIN/quorvel_program/quorvel" /t > "$E2E_DIR/report.txt" </dev/null )
expected="Events for March  15, 2026
             Shown today

Upcoming events for the next 99 days
Mar 18 [03] Shown ahead"
[ "$(sed 's/ *$//' "$E2E_DIR/report.txt")" = "$expected" ] ||
  { echo "the report lists hidden events:"; cat "$E2E_DIR/report.txt"; exit 1; }

start_pane "faketime '2026-03-15 08:00:00' '$QV_BIN/quorvel_program/quorvel'"
wait_for "Hit any key"
keys x
wait_for "1) Events for today"
keys F2
wait_for "Upcoming events for the next 99 days"
# One entry: the window spans rows 2 to 1 + 4.
text_at 4 33 "Mar 18 [03] Shown ahead"
text_at 5 32 "╚"
if screen | grep -q Hidden; then echo "F2 lists hidden events"; screen; exit 1; fi
keys Escape
wait_for "1) Events for today"
keys 9
[ "$(wait_exit)" = 0 ] || exit 1
echo ok
