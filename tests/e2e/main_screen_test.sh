# quorvel on an empty data directory: default parameters, the start-up window,
# the main screen for today, date moves, and quit.
source "$(dirname "$0")/lib.sh"

start_pane "faketime '2026-03-15 10:00:00' '$QV_BIN/shell/quorvel'"
leave_setup
wait_for "Quorvel cannot locate the data file - CALEVENT.QV5"
keys y
wait_for "Hit any key to continue..."
wait_for "Quorvel 5.0c"
keys x
wait_for "March 15,2026"
same_screen main_2026_03_15.txt

keys Right
wait_for "April 2026"
keys PageDown
wait_for "April 2026"
keys Up
wait_for "April 2027"
keys Home
wait_for "March 2026"
keys Left Left
wait_for "January 2026"
keys Right
wait_for "February 2026"
# Clicks arrive as xterm mouse reports: the strip's right arrow, then its left one.
keys -l $'\e[<0;19;11M\e[<0;19;11m'
wait_for "March 2026"
keys -l $'\e[<0;16;11M'
wait_for "February 2026"
keys 9
status=$(wait_exit)
[ "$status" = 0 ] || { echo "exit status $status"; exit 1; }

parm="$E2E_DIR/data/calparm.cp5"
[ "$(stat -c %s "$parm")" = 569 ] || { echo "calparm.cp5 is not 569 bytes"; exit 1; }
[ "$(dd if="$parm" bs=1 skip=399 count=4 2>/dev/null)" = 2000 ] || { echo "century is not 2000"; exit 1; }
[ "$(stat -c %s "$E2E_DIR/data/CALEVENT.QV5")" = 71 ] || { echo "no empty events file"; exit 1; }
echo ok
