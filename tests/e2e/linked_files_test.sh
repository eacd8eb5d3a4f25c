# Data files that are symbolic links stay links: the events file and the
# parameter file are written behind them, in the directory of their targets,
# with the targets' modes.
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_DIR/data" "$E2E_DIR/real"
cp "$QV_SHARE/demo/calevent.qv5" "$E2E_DIR/real/ev.qv5"
chmod 600 "$E2E_DIR/real/ev.qv5"
: > "$E2E_DIR/real/parm.cp5"
ln -s ../real/ev.qv5 "$E2E_DIR/data/CALEVENT.QV5"
ln -s ../real/parm.cp5 "$E2E_DIR/data/calparm.cp5"
before=$(md5sum < "$E2E_DIR/real/ev.qv5")

# The parameter file is empty: the report writes the defaults into it.
( cd "$E2E_DIR/data" && QUORV5="$E2E_DIR/data" faketime "2026-03-15 08:00:00" \
    "$QV_BIN/quorvel_program/quorvel" /t </dev/null >/dev/null )

start_pane "faketime '2026-03-15 10:00:00' '$QV_BIN/quorvel_program/quorvel'"
wait_for "Hit any key"
keys x
wait_for "4) Add an Event to the file"
keys 4
wait_for "Define an Event"
keys Enter
keys -l "9:30  "
keys Enter
keys -l "Linked"
keys F5
wait_for "1) Events for today"
keys 9
[ "$(wait_exit)" = 0 ] || exit 1

for link in CALEVENT.QV5 calparm.cp5; do
  [ -L "$E2E_DIR/data/$link" ] || { echo "$link is no longer a link"; ls -l "$E2E_DIR/data"; exit 1; }
done
[ -s "$E2E_DIR/real/parm.cp5" ] || { echo "the parameters did not reach the link's target"; exit 1; }
[ "$(md5sum < "$E2E_DIR/real/ev.qv5")" != "$before" ] ||
  { echo "the new event did not reach the link's target"; exit 1; }
grep -q "Linked" "$E2E_DIR/real/ev.qv5" || { echo "no new event in the target"; exit 1; }
[ "$(stat -c %a "$E2E_DIR/real/ev.qv5")" = 600 ] || { echo "the target's mode changed"; exit 1; }
# No new file of a save is left beside the links.
[ "$(ls "$E2E_DIR/data" | grep -ci qvsave)" = 0 ] || { echo "a save left its new file"; exit 1; }
echo ok
