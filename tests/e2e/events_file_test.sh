# The events file at start-up: declining its creation ends with status 215;
# the statistics window's text, stored with F5, survives a restart.
source "$(dirname "$0")/lib.sh"

start_pane "faketime '2026-03-15 10:00:00' '$QV_BIN/quorvel_program/quorvel'"
leave_setup
wait_for "Please press 'Y' to create it or any other key to exit."
keys n
status=$(wait_exit)
[ "$status" = 215 ] || { echo "declining gave status $status"; exit 1; }
[ ! -e "$E2E_DIR/data/CALEVENT.QV5" ] || { echo "an events file was written"; exit 1; }

tmux -L "$E2E_SOCKET" kill-server
rm -f "$E2E_DIR/status"
start_pane "faketime '2026-03-15 10:00:00' '$QV_BIN/quorvel_program/quorvel'"
wait_for "cannot locate"
keys y
wait_for "Hit any key"
keys x
wait_for "1) Events for today"
keys 2
wait_for "Events File Stats"
keys -l "Work diary"
keys F5
keys 9
[ "$(wait_exit)" = 0 ] || exit 1

tmux -L "$E2E_SOCKET" kill-server
rm -f "$E2E_DIR/status"
start_pane "faketime '2026-03-15 10:00:00' '$QV_BIN/quorvel_program/quorvel'"
wait_for "Hit any key"
keys x
wait_for "1) Events for today"
keys f
wait_for "Work diary"
keys Escape
keys q
[ "$(wait_exit)" = 0 ] || exit 1
echo ok
