# The files quorvel starts from: an empty parameter file (what a full disk or
# a crash leaves) is replaced as a missing one is; a missing events file with
# no terminal to ask says so on standard error; an events file named with a
# directory part is found in that directory as typed.
source "$(dirname "$0")/lib.sh"

# fresh_pane <command...>: a new pane for the next case, on a server of its own.
fresh_pane() {
  tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
  E2E_SOCKET="qv-e2e-$$-$RANDOM"
  rm -f "$E2E_DIR/status"
  start_pane "$@"
}
data="$E2E_DIR/data"

# From nothing: setup left with Esc, the defaults written, the events file created.
fresh_pane "faketime '2026-03-15 10:00:00' '$QV_BIN/quorvel_program/quorvel'"
leave_setup
wait_for "cannot locate the data file - CALEVENT.QV5"
keys y
wait_for "Hit any key to continue..."
keys x
wait_for "March 15,2026"
screen > "$E2E_DIR/main-from-nothing.txt"
keys 9
[ "$(wait_exit)" = 0 ] || exit 1
cp "$data/calparm.cp5" "$E2E_DIR/calparm-from-nothing.cp5"

# An empty parameter file: setup again, and the same defaults and screen.
: > "$data/calparm.cp5"
fresh_pane "faketime '2026-03-15 10:00:00' '$QV_BIN/quorvel_program/quorvel'"
leave_setup
wait_for "Hit any key to continue..."
keys x
wait_for "March 15,2026"
diff -u "$E2E_DIR/main-from-nothing.txt" <(screen) || { echo "main screen differs"; exit 1; }
keys 9
[ "$(wait_exit)" = 0 ] || exit 1
cmp "$E2E_DIR/calparm-from-nothing.cp5" "$data/calparm.cp5" ||
  { echo "the empty parameter file was not replaced by the defaults"; exit 1; }
[ "$(dd if="$data/calparm.cp5" bs=1 skip=399 count=4 status=none)" = 2000 ] ||
  { echo "Current Century is not 2000"; exit 1; }

# No terminal (cron): the creation question cannot be asked.
status=0
( cd "$data" && QUORV5="$data" faketime '2026-03-15 10:00:00' "$QV_BIN/quorvel_program/quorvel" diary /t \
    </dev/null >"$E2E_DIR/out.txt" 2>"$E2E_DIR/err.txt" ) || status=$?
[ "$status" = 215 ] || { echo "status $status without a terminal"; exit 1; }
printf 'Quorvel cannot locate the data file - DIARY.QV5\n' | cmp - "$E2E_DIR/err.txt" ||
  { echo "standard error:"; cat "$E2E_DIR/err.txt"; exit 1; }
[ ! -s "$E2E_DIR/out.txt" ] || { echo "standard output:"; cat "$E2E_DIR/out.txt"; exit 1; }
[ ! -e "$data/DIARY.QV5" ] || { echo "an events file was written"; exit 1; }

# A directory part: kept as typed, only the file's name upper case.
mkdir "$E2E_DIR/other"
fresh_pane "faketime '2026-03-15 10:00:00' '$QV_BIN/quorvel_program/quorvel' ../other/calevent"
wait_for "Quorvel cannot locate the data file - ../other/CALEVENT.QV5"
keys y
wait_for "Hit any key to continue..."
keys x
wait_for "March 15,2026"
keys 2
wait_for "File Name => ../other/CALEVENT.QV5"
keys Escape
keys 9
[ "$(wait_exit)" = 0 ] || exit 1
cmp "$data/CALEVENT.QV5" "$E2E_DIR/other/CALEVENT.QV5" || { echo "not the new events file"; exit 1; }
[ ! -e "$E2E_DIR/OTHER" ] || { echo "the directory was upper-cased"; exit 1; }

# Found again in lower case on the next start, without the question.
mv "$E2E_DIR/other/CALEVENT.QV5" "$E2E_DIR/other/calevent.qv5"
fresh_pane "faketime '2026-03-15 10:00:00' '$QV_BIN/quorvel_program/quorvel' ../other/Calevent"
wait_for "Hit any key to continue..."
keys x
wait_for "March 15,2026"
keys 9
[ "$(wait_exit)" = 0 ] || exit 1
[ "$(ls "$E2E_DIR/other")" = calevent.qv5 ] || { echo "other holds:"; ls "$E2E_DIR/other"; exit 1; }
echo ok
