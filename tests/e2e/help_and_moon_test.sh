# F1 shows help topic 0 from the shipped help file; F3 shows the lunar
# predictions page after page.
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_DIR/data"
cp "$QV_SHARE/calhelp.ch5" "$E2E_DIR/data/"
start_pane "faketime '2026-03-15 10:00:00' '$QV_BIN/quorvel_program/quorvel'"
leave_setup
wait_for "cannot locate"
keys y
wait_for "Hit any key"
keys x
wait_for "March 15,2026"
keys F1
wait_for "Quorvel Help Information"
same_screen help_topic_0.txt
# Topic 0 has 18 lines: its window spans rows 1 to 23.
text_at 1 5 "╔"
text_at 2 26 "Quorvel Help Information"
text_at 22 6 "Hit any key (or click on this line) to return to the program."
text_at 23 5 "╚"
keys Escape
wait_for "1) Events for today"
keys F3
wait_for "Lunar Predictions"
same_screen lunar_2026_03.txt
text_at 3 35 " Month      New Moon     Full Moon"
# Published phases: the lunar eclipse of March 3, and two full moons in May.
text_at 4 35 "03 2026        19           3 "
text_at 6 35 "05 2026        16           1, 31"
text_at 12 35 "F1->Help    PgUp   PgDn   Esc->Quit"
keys PageDown
wait_for "11 2026"
same_screen lunar_2026_11.txt
text_at 4 35 "11 2026"
text_at 11 35 "06 2027"
keys PageUp PageUp
wait_for "07 2025"
same_screen lunar_2025_07.txt
# The lunar eclipse of September 7 and the solar one of September 21.
text_at 6 35 "09 2025        21           7 "
keys Escape 9
[ "$(wait_exit)" = 0 ] || exit 1
echo ok
