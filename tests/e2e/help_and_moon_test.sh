# F1 shows help topic 0 from the shipped help file; F3 shows the lunar
# predictions page after page.
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_DIR/data"
cp "$QV_SHARE/calhelp.ch5" "$E2E_DIR/data/"
start_pane "faketime '2026-03-15 10:00:00' '$QV_BIN/shell/quorvel'"
leave_setup
wait_for "cannot locate"
keys y
wait_for "Hit any key"
keys x
wait_for "March 15,2026"
keys F1
wait_for "Quorvel Help Information"
same_screen help_topic_0.txt
keys Escape
wait_for "1) Events for today"
keys F3
wait_for "Lunar Predictions"
same_screen lunar_2026_03.txt
keys PageDown
wait_for "11 2026"
same_screen lunar_2026_11.txt
keys PageUp PageUp
wait_for "07 2025"
same_screen lunar_2025_07.txt
keys Escape 9
[ "$(wait_exit)" = 0 ] || exit 1
echo ok
