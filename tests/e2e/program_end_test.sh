# What the program leaves on the terminal and on disk when it ends: the words
# of the Conversion Required window above the shell's prompt.
source "$(dirname "$0")/lib.sh"

# fresh_pane <command...>: a new pane for the next case.
fresh_pane() {
  tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
  rm -f "$E2E_DIR/status"
  start_pane "$@"
}

# A file of an earlier release (version word 400) is never used.
mkdir -p "$E2E_DIR/data"
cp "$QV_SHARE/demo/calevent.qv5" "$E2E_DIR/data/"
printf '\x90\x01' | dd of="$E2E_DIR/data/calevent.qv5" bs=1 seek=8 conv=notrunc status=none
fresh_pane "faketime '2026-03-15 10:00:00' '$QV_BIN/shell/quorvel'"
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
echo ok
