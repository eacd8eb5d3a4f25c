# What the program leaves on the terminal and on disk when it ends: the words
# of the Conversion Required window above the shell's prompt; after SIGTERM
# and SIGHUP the changes saved and the terminal as it was; a save beyond the
# file-size limit failing as on a full disk; no leftover of a save killed
# midway after the next start; a report that cannot be written.
source "$(dirname "$0")/lib.sh"

# fresh_pane <command...>: a new pane for the next case, on a server of its
# own (a new one on the old socket could meet the old one still ending).
fresh_pane() {
  tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
  E2E_SOCKET="qv-e2e-$$-$RANDOM"
  rm -f "$E2E_DIR/status"
  start_pane "$@"
}

# A file of an earlier release (version word 400) is never used.
mkdir -p "$E2E_DIR/data"
cp "$QV_SHARE/demo/calevent.qv5" "$E2E_DIR/data/"
printf '\x90\x01' | dd of="$E2E_DIR/data/calevent.qv5" bs=1 seek=8 conv=notrunc status=none
fresh_pane "faketime '2026-03-15 10:00:00' '$QV_BIN/quorvel_program/quorvel'"
leave_setup
wait_for "*400*"
keys x
[ "$(wait_exit)" = 0 ] || exit 1
wait_for "$E2E_PROMPT"
expected="Conversion Required
It appears to me that you are running Quorvel
with an unconverted events file. Please
run the SETUP program on the Quorvel
distribution disk to convert the events file to
version 5.0 format. Then restart Quorvel!
$E2E_PROMPT"
if [ "$(screen | grep -A6 -x 'Conversion Required')" != "$expected" ]; then
  echo "the Conversion Required lines did not stay"; screen; exit 1
fi
rm "$E2E_DIR/data/calevent.qv5"

cp "$QV_SHARE/demo/calevent.qv5" "$E2E_DIR/data/"
( cd "$E2E_DIR/data" && QUORV5="$E2E_DIR/data" "$QV_BIN/quorvel_program/quorvel" /t </dev/null >/dev/null )

# pane_flags: mouse reporting (any, standard, SGR), alternate screen, cursor shown.
pane_flags() {
  tmux -L "$E2E_SOCKET" display -p -t e2e \
    '#{mouse_any_flag}#{mouse_standard_flag}#{mouse_sgr_flag}#{alternate_on}#{cursor_flag}'
}
# program_pid: quorvel, the child of faketime, the child of the pane's shell.
program_pid() {
  pgrep -P "$(pgrep -P "$(tmux -L "$E2E_SOCKET" display -p -t e2e '#{pane_pid}')")"
}
# change_file_text <text>: an unsaved change, one less than an automatic save needs.
change_file_text() {
  keys 2
  wait_for "Events File Stats"
  keys -l "$1"
  keys F5
  wait_for "1) Events for today"
}

for signal in TERM HUP; do
  fresh_pane "faketime '2026-03-15 10:00:00' '$QV_BIN/quorvel_program/quorvel'"
  wait_for "Hit any key"
  keys x
  wait_for "1) Events for today"
  [ "$(pane_flags)" = 11110 ] || { echo "not in full-screen mode: $(pane_flags)"; exit 1; }
  change_file_text "Ended by SIG$signal"
  kill -s "$signal" "$(program_pid)"
  [ "$(wait_exit)" = 0 ] || { echo "SIG$signal: status $(cat "$E2E_DIR/status")"; exit 1; }
  [ "$(pane_flags)" = 00001 ] || { echo "SIG$signal left the terminal $(pane_flags)"; exit 1; }
  grep -qa "Ended by SIG$signal" "$E2E_DIR/data/calevent.qv5" ||
    { echo "SIG$signal lost the change"; exit 1; }
done

# Beyond the file-size limit a save fails as on a full disk: the reason stays
# above the prompt, the terminal is restored, and the old file is kept with
# nothing beside it.
cp "$E2E_DIR/data/calevent.qv5" "$E2E_DIR/before.qv5"
fresh_pane "ulimit -f 1; env --default-signal=XFSZ faketime '2026-03-15 10:00:00' '$QV_BIN/quorvel_program/quorvel'"
wait_for "Hit any key"
keys x
wait_for "1) Events for today"
change_file_text "Never saved"
keys 9
status=$(wait_exit)
[ "$status" = 1 ] || { echo "the save beyond the file-size limit ended with $status"; exit 1; }
wait_for "$E2E_PROMPT"
[ "$(pane_flags)" = 00001 ] || { echo "the file-size limit left the terminal $(pane_flags)"; exit 1; }
screen | grep -qx "File too large" || { echo "the failed save's reason did not stay"; screen; exit 1; }
cmp "$E2E_DIR/before.qv5" "$E2E_DIR/data/calevent.qv5"
[ "$(cd "$E2E_DIR/data" && echo *)" = "calevent.qv5 calparm.cp5" ] ||
  { echo "left behind: $(ls "$E2E_DIR/data")"; exit 1; }

# A save killed midway leaves its new file; the next start removes it and nothing else.
cp "$E2E_DIR/data/calevent.qv5" "$E2E_DIR/data/calevent.qv5.qvsave-k1LLed"
touch "$E2E_DIR/data/calevent.qv5.bak"
( cd "$E2E_DIR/data" && QUORV5="$E2E_DIR/data" "$QV_BIN/quorvel_program/quorvel" /t </dev/null >/dev/null )
[ "$(cd "$E2E_DIR/data" && echo *)" = "calevent.qv5 calevent.qv5.bak calparm.cp5" ] ||
  { echo "left behind: $(ls "$E2E_DIR/data")"; exit 1; }
cmp "$E2E_DIR/before.qv5" "$E2E_DIR/data/calevent.qv5"

# A save that fails at the end says so above the prompt: in the DOS shell a
# directory takes the events file's place.
cp "$E2E_DIR/data/calevent.qv5" "$E2E_DIR/before.qv5"
fresh_pane "faketime '2026-03-15 10:00:00' '$QV_BIN/quorvel_program/quorvel'"
wait_for "Hit any key"
keys x
wait_for "1) Events for today"
keys 6
wait_for "Type 'EXIT' to return to Quorvel"
keys "mv calevent.qv5 kept.qv5 && mkdir calevent.qv5 && exit" Enter
wait_for "1) Events for today"
keys 9
[ "$(wait_exit)" = 1 ] || { echo "the failed save did not end with status 1"; exit 1; }
wait_for "$E2E_PROMPT"
expected="Oops - **$E2E_DIR/data/CALEVENT.QV5**
**Sorting N records**
Is a directory
$E2E_PROMPT"
if [ "$(screen | grep -A3 '^Oops' | sed 's/Sorting [0-9]* records/Sorting N records/')" != \
     "$expected" ]; then
  echo "the failed save's message did not stay"; screen; exit 1
fi
rmdir "$E2E_DIR/data/calevent.qv5"
mv "$E2E_DIR/data/kept.qv5" "$E2E_DIR/data/calevent.qv5"
[ ! -e "$E2E_DIR/data/calevent.qv5.lck" ] && [ ! -e "$E2E_DIR/data/CALEVENT.QV5.lck" ] ||
  { echo "the session left its lock file: $(ls "$E2E_DIR/data")"; exit 1; }

# A report that cannot be written is a failure.
status=0
( cd "$E2E_DIR/data" && QUORV5="$E2E_DIR/data" "$QV_BIN/quorvel_program/quorvel" /t </dev/null \
    >/dev/full 2>"$E2E_DIR/stderr" ) || status=$?
[ "$status" = 1 ] || { echo "/t into a full device ended with $status"; exit 1; }
[ "$(cat "$E2E_DIR/stderr")" = \
  "quorvel: the report could not be written: No space left on device" ] ||
  { echo "stderr: $(cat "$E2E_DIR/stderr")"; exit 1; }
echo ok
