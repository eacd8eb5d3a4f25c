# quorvel on an empty data directory: default parameters, the start-up window,
# the main screen for today, date moves, and quit.
source "$(dirname "$0")/lib.sh"

start_pane "faketime '2026-03-15 10:00:00' '$QV_BIN/quorvel_program/quorvel'"
leave_setup
wait_for "Quorvel cannot locate the data file - CALEVENT.QV5"
keys y
wait_for "Hit any key to continue..."
wait_for "Quorvel 5.0c"
keys x
wait_for "March 15,2026"
same_screen main_2026_03_15.txt
text_at 1 2 "  Sunday  March 15,2026"
text_at 1 29 "  Quorvel 5.0c "
text_at 1 55 "26.074"
text_at 1 71 "10:00am"
text_at 3 2 "           March 2026"
text_at 5 2 "   1   2   3   4   5   6   7"
text_at 10 15 "◄  ►  ↓  ↑  ◘  F1"
text_at 18 7 "1) Events for today"
text_at 21 46 "9) Quit"
text_at 23 6 "F1-> Help     F2 -> Upcoming Events     F3 -> Lunar Cycles"

keys Right
wait_for "April 2026"
# Sixteen days on from April 15 is May 1.
keys PageDown PageDown PageDown PageDown PageDown PageDown PageDown PageDown \
  PageDown PageDown PageDown PageDown PageDown PageDown PageDown PageDown
wait_for "May 2026"
text_at 5 2 "                       1   2"
keys Up
wait_for "May 2027"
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
