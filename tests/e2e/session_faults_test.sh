# Faults that used to end a session or let its edits be lost, as a user
# meets them: option 8 on an empty calendar file, a lock file replaced by a
# directory, and a print command that fails.
source "$(dirname "$0")/lib.sh"

data="$E2E_DIR/data"
mkdir -p "$data"
cp "$QV_SHARE"/*.PD5 "$QV_SHARE/calhelp.ch5" "$QV_SHARE/demo/calevent.qv5" "$data/"

start() {
  rm -f "$E2E_DIR/status"
  tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
  start_pane "faketime '2026-03-02 08:00:00' '$QV_BIN/quorvel_program/quorvel'"
}

# An event added, then option 8 on an empty calprint.prt: the window says how
# to make a calendar, the session goes on, and its quit saves the event.
start
leave_setup
wait_for "Hit any key"
keys x
wait_for "1) Events for today"
keys 4
wait_for "Define an Event"
keys -l "03/16/26"
keys Enter
keys -l "0930"
keys Enter
keys -l "Added before browsing"
keys F5
wait_for "1) Events for today"
: > "$data/calprint.prt"
keys 8
wait_for "No calendar has"
text_at 14 3 "7 to create one. "
keys x
wait_for "1) Events for today"
keys 9
[ "$(wait_exit)" = 0 ] || { echo "the session did not end with 0"; exit 1; }
grep -qF "Added before browsing" "$data/calevent.qv5" || { echo "the added event is lost"; exit 1; }
cp "$data/calevent.qv5" "$E2E_DIR/saved"

# A directory in the lock file's place: no program can tell it is the only
# one on the file, so quorvel and an import both stop and write nothing.
mkdir "$data/calevent.qv5.lck"
start
[ "$(wait_exit)" = 1 ] || { echo "quorvel did not stop with 1"; exit 1; }
wait_for "$E2E_PROMPT"
# The message's line wraps in the pane: joined again (-J) for the comparison.
[ "$(tmux -L "$E2E_SOCKET" capture-pane -p -J -t e2e | grep -v '^$')" = "$data/CALEVENT.QV5 cannot be locked for this session: $data/calevent.qv5.lck: Is a directory
$E2E_PROMPT" ] || { echo "quorvel's message differs"; screen; exit 1; }
"$QV_BIN/ical/qv5ics" export -o "$E2E_DIR/out.ics" "$data/calevent.qv5" >/dev/null
status=0
"$QV_BIN/ical/qv5ics" import "$E2E_DIR/out.ics" "$data/calevent.qv5" 2>"$E2E_DIR/import_err" \
  >/dev/null || status=$?
[ "$status" = 1 ] || { echo "the import was not refused ($status)"; exit 1; }
[ "$(cat "$E2E_DIR/import_err")" = "qv5ics: $data/calevent.qv5 cannot be locked for this session: $data/calevent.qv5.lck: Is a directory" ] ||
  { echo "the import's message differs"; cat "$E2E_DIR/import_err"; exit 1; }
cmp "$data/calevent.qv5" "$E2E_DIR/saved" || { echo "the events file was written"; exit 1; }
rmdir "$data/calevent.qv5.lck"

# The printer port's qv5pdf cannot write its PDF: the window gives its reason.
export QUORV5_LPT1="|'$QV_BIN/printed_pages/qv5pdf' -o '$E2E_DIR/nowhere/out.pdf'"
start
wait_for "Hit any key"
keys x
wait_for "1) Events for today"
keys 7
wait_for "Printer,Console,Disk?"
keys p Enter
wait_for "Enter month and year: [Mar26"
keys Enter
wait_for "Not everything reached the printer LPT1:"
wait_for "the print command ended with status 1:"
wait_for "qv5pdf: $E2E_DIR/nowhere/out.pdf: cannot be written"
keys x
wait_for "1) Events for today"
keys 9
[ "$(wait_exit)" = 0 ] || { echo "the session did not end with 0"; exit 1; }
echo ok
