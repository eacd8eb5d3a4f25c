# Two quorvel sessions on two events files of one data directory, in two
# panes of 80x25: a setting the second one saves (Early Warning 33, F5) is
# still in the parameter file after the first one quits, and a setting the
# first one saves stays after the second one quits.
source "$(dirname "$0")/lib.sh"

data="$E2E_DIR/data"
mkdir -p "$data"
cp "$QV_SHARE/demo/calevent.qv5" "$data/"
cp "$QV_SHARE/demo/calevent.qv5" "$data/WORK.QV5"
run_quorvel="cd '$data' && QUORV5='$data' faketime '2026-03-15 10:00:00' '$QV_BIN/quorvel_program/quorvel'"

# Without a parameter file the first start runs qv5setup: Esc, then defaults.
tmux -L "$E2E_SOCKET" -f /dev/null new-session -d -s e2e -x 80 -y 51 \
  "$run_quorvel; echo \$? > '$E2E_DIR/status_a'; sleep 600"
tmux -L "$E2E_SOCKET" set-option -t e2e status off >/dev/null
tmux -L "$E2E_SOCKET" split-window -v -d -l 25 -t e2e:0.0 "sleep 600"
top=e2e:0.0 bottom=e2e:0.1

pane_screen() { tmux -L "$E2E_SOCKET" capture-pane -p -t "$1"; }
pane_keys() { local pane=$1; shift; tmux -L "$E2E_SOCKET" send-keys -t "$pane" "$@"; }
pane_wait_for() {
  local i
  for i in $(seq 1 300); do
    if pane_screen "$1" | grep -qF -- "$2"; then return 0; fi
    sleep 0.1
  done
  echo "never appeared in $1: $2"; pane_screen "$1"; exit 1
}
wait_status() {
  local i
  for i in $(seq 1 300); do
    if [ -s "$1" ]; then cat "$1"; return 0; fi
    sleep 0.1
  done
  echo "did not end"; exit 1
}
# set_default <pane> <field> <text>: option 5, 2, that field typed over, F5.
set_default() {
  local i
  pane_keys "$1" 5
  pane_wait_for "$1" "2) Set Program Parms"
  pane_keys "$1" 2
  pane_wait_for "$1" "Set System Defaults"
  for i in $(seq 1 "$2"); do pane_keys "$1" Down; done
  pane_keys "$1" -l "$3"
  pane_keys "$1" F5
  pane_wait_for "$1" "1) Events for today"
}
field() { dd if="$data/calparm.cp5" bs=1 skip=$((374 + 5 * $1)) count=4 2>/dev/null | tr -d '\0 '; }

pane_wait_for $top "Please press ESC to quit or any other key to continue."
pane_keys $top Escape
pane_wait_for $top "Hit any key"
pane_keys $top x
pane_wait_for $top "1) Events for today"

tmux -L "$E2E_SOCKET" respawn-pane -k -t $bottom \
  "$run_quorvel WORK; echo \$? > '$E2E_DIR/status_b'; sleep 600"
pane_wait_for $bottom "Hit any key"
pane_keys $bottom x
pane_wait_for $bottom "1) Events for today"

set_default $bottom 14 33    # Early Warning
set_default $top 8 4         # Slots per hour
[ "$(field 14)" = 33 ] || { echo "the first session's save reverted Early Warning: $(field 14)"; exit 1; }
pane_keys $bottom 9
[ "$(wait_status "$E2E_DIR/status_b")" = 0 ] || { echo "the second session did not end with 0"; exit 1; }
pane_keys $top 9
[ "$(wait_status "$E2E_DIR/status_a")" = 0 ] || { echo "the first session did not end with 0"; exit 1; }
[ "$(field 14)" = 33 ] || { echo "the first session's quit reverted Early Warning: $(field 14)"; exit 1; }
[ "$(field 8)" = 4 ] || { echo "the second session's quit reverted Slots per hour: $(field 8)"; exit 1; }
echo ok
