# Two quorvel sessions on one events file, in two panes of 80x25: the second
# one is refused with a message and status 1 and writes nothing, the today
# report and an export still read the file meanwhile, an import is refused,
# and everything the first session saved is in the file after both ended.
source "$(dirname "$0")/lib.sh"

data="$E2E_DIR/data"
mkdir -p "$data"
run_quorvel="cd '$data' && QUORV5='$data' faketime '2026-03-15 10:00:00' '$QV_BIN/quorvel_program/quorvel'"

# The first session in the top pane, the second one below it, both 80x25.
tmux -L "$E2E_SOCKET" -f /dev/null new-session -d -s e2e -x 80 -y 51 \
  "$run_quorvel; echo \$? > '$E2E_DIR/status_a'; sleep 600"
tmux -L "$E2E_SOCKET" set-option -t e2e status off >/dev/null
tmux -L "$E2E_SOCKET" split-window -v -d -l 25 -t e2e:0.0 "sleep 600"
top=e2e:0.0 bottom=e2e:0.1
[ "$(tmux -L "$E2E_SOCKET" display -p -t $bottom '#{pane_width}x#{pane_height}')" = 80x25 ] ||
  { echo "the panes are not 80x25"; exit 1; }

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
add_event() {
  pane_keys $top 4
  pane_wait_for $top "Define an Event"
  pane_keys $top -l "$1"
  pane_keys $top Enter
  pane_keys $top -l "$2"
  pane_keys $top Enter
  pane_keys $top -l "$3"
  pane_keys $top F5
  pane_wait_for $top "1) Events for today"
}

pane_wait_for $top "Please press ESC to quit or any other key to continue."
pane_keys $top Escape
pane_wait_for $top "cannot locate"
pane_keys $top y
pane_wait_for $top "Hit any key"
pane_keys $top x
pane_wait_for $top "1) Events for today"
add_event "03/16/26" "0930" "From a"
# Saved: the events file chosen again from the system menu is written and read back.
pane_keys $top 5
pane_wait_for $top "2) Set Program Parms"
pane_keys $top 4
pane_wait_for $top "Pick a file"
pane_keys $top Enter
pane_wait_for $top "1) Events for today"
cp "$data/CALEVENT.QV5" "$E2E_DIR/saved_by_a"
grep -qF "From a" "$E2E_DIR/saved_by_a" || { echo "the first session did not save"; exit 1; }

tmux -L "$E2E_SOCKET" respawn-pane -k -t $bottom \
  "$run_quorvel; echo \$? > '$E2E_DIR/status_b'; printf '%s' '$E2E_PROMPT'; sleep 600"
pane_wait_for $bottom "$E2E_PROMPT"
[ "$(wait_status "$E2E_DIR/status_b")" = 1 ] || { echo "the second session did not end with 1"; exit 1; }
[ "$(pane_screen $bottom | grep -v '^$')" = "$data/CALEVENT.QV5 is in use by another Quorvel session
$E2E_PROMPT" ] || { echo "the second session's message differs"; pane_screen $bottom; exit 1; }
cmp "$data/CALEVENT.QV5" "$E2E_DIR/saved_by_a" || { echo "the second session wrote"; exit 1; }

# Only reading, beside the session: the today report and an export.
report=$(cd "$data" && QUORV5="$data" faketime '2026-03-15 10:00:00' "$QV_BIN/quorvel_program/quorvel" /t)
grep -qF "From a" <<<"$report" || { echo "the report misses the saved event"; echo "$report"; exit 1; }
QUORV5="$data" "$QV_BIN/ical/qv5ics" export | grep -qF "SUMMARY:From a" ||
  { echo "the export misses the saved event"; exit 1; }
QUORV5="$data" "$QV_BIN/ical/qv5ics" export -o "$E2E_DIR/out.ics" >/dev/null
status=0
QUORV5="$data" "$QV_BIN/ical/qv5ics" import "$E2E_DIR/out.ics" 2>"$E2E_DIR/import_err" >/dev/null || status=$?
[ "$status" = 1 ] || { echo "the import was not refused ($status)"; exit 1; }
[ "$(cat "$E2E_DIR/import_err")" = "qv5ics: $data/calevent.qv5 is in use by another Quorvel session" ] ||
  { echo "the import's message differs"; cat "$E2E_DIR/import_err"; exit 1; }
cmp "$data/CALEVENT.QV5" "$E2E_DIR/saved_by_a" || { echo "the report or the import wrote"; exit 1; }

add_event "03/17/26" "1400" "From a, later"
pane_keys $top 9
[ "$(wait_status "$E2E_DIR/status_a")" = 0 ] || { echo "the first session did not end with 0"; exit 1; }

# Both events, in the bytes the session's own saves give; no lock file is left.
if [ -n "${QV_UPDATE_EXPECTED:-}" ]; then xxd "$data/CALEVENT.QV5" > "$QV_EXPECTED/two_sessions.hex"; fi
if ! diff -u "$QV_EXPECTED/two_sessions.hex" <(xxd "$data/CALEVENT.QV5"); then
  echo "events file differs"; exit 1
fi
grep -qF "From a, later" "$data/CALEVENT.QV5" || { echo "the later event is lost"; exit 1; }
[ "$(cd "$data" && ls)" = "$(printf 'CALEVENT.QV5\ncalparm.cp5')" ] ||
  { echo "files left:"; ls -a "$data"; exit 1; }
echo ok
