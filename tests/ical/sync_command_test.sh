#!/usr/bin/env bash
# `qv5ics sync`, one round in one command, on two data directories syncing
# through one Radicale collection: an event added on one side, changed on
# the other and deleted again reaches each side; a round with nothing new
# writes nothing; a session holding the events file gives "in use" and the
# status a timer tells from a failure; a failing vdirsyncer step is named and
# leaves the files as they were; without vdirsyncer the command says so.
#
#   sync_command_test.sh QV5ICS EDIT_EVENTS
set -euo pipefail
qv5ics=$1
edit_events=$2
source "$(dirname "$0")/radicale.sh"

work=$(mktemp -d)
stop() {
  stop_radicale
  rm -rf "$work"
}
trap stop EXIT
fail() { echo "FAIL: $*"; exit 1; }

start_radicale "$work"
for side in A B; do
  mkdir -p "$work/$side/data" "$work/$side/status"
  vdirsyncer_config "$work/$side/config" "$work/$side/vdir" "$work/$side/status"
done
events() { echo "$work/$1/data/calevent.qv5"; }
sync() {  # SIDE: one round; its output in $out, its status in $status
  status=0
  out=$(QUORV5=$work/$1/data "$qv5ics" sync --vdir "$work/$1/vdir" --config "$work/$1/config" \
    --pair quorvel "$(events "$1")" 2>&1) || status=$?
}
synced() { sync "$1"; [[ $status == 0 ]] || fail "sync on $1 ended with $status: $out"; }
holds() {  # SIDE TEXT: whether the side's events hold a line
  QUORV5=$work/$1/data "$qv5ics" export "$(events "$1")" | tr -d '\r' | grep -qxF "$2"
}

printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\nUID:walk-1\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Harbour walk\r\nDTSTART:20260411T100000\r\nDTEND:20260411T120000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' >"$work/walk.ics"
QUORV5=$work/A/data "$qv5ics" import "$work/walk.ics" "$(events A)" >/dev/null
# (vdirsyncer refuses to empty a collection whole: one event stays throughout.)
sed 's/walk-1/stays-1/; s/Harbour walk/Tide table/' "$work/walk.ics" >"$work/stays.ics"
QUORV5=$work/A/data "$qv5ics" import "$work/stays.ics" "$(events A)" >/dev/null

# Added on A, it reaches B; the first round discovers the pair itself.
synced A
[[ $out == *"vdirsyncer: "* && $out == *"2 written"* ]] || fail "the first sync on A said: $out"
synced B
holds B "DTSTART:20260411T100000" || fail "the walk did not reach B: $out"

# Changed on B, the change reaches A.
"$edit_events" "$(events B)" time "Harbour walk" 1400 1600
synced B
synced A
holds A "DTSTART:20260411T140000" || fail "B's change did not reach A: $out"

# Nothing new: a round on each side writes nothing anywhere.
synced B
snapshot() {
  find "$work/A/data" "$work/B/data" "$work/A/vdir" "$work/B/vdir" "$collection" -type f \
    ! -name '*.lck' -printf '%p %s %T@\n' | sort
}
snapshot >"$work/before"
synced A
[[ $out == *"0 added, 0 updated, 0 deleted"* && $out == *"0 written, 2 unchanged, 0 removed"* ]] ||
  fail "a round with nothing new said: $out"
synced B
snapshot | diff "$work/before" - >&2 || fail "a round with nothing new wrote files"

# Deleted on A, it goes from B.
"$edit_events" "$(events A)" delete "Harbour walk"
synced A
synced B
if holds B "SUMMARY:Harbour walk"; then fail "the walk deleted on A stays on B"; fi
[[ $(server_items) == 1 ]] || fail "the server holds $(server_items) items, not 1"

# Changed on both sides, and the round on B killed (kill -9) once the import
# has kept its state: the conflict is named all the same, as the next round
# no longer sees it.
"$edit_events" "$(events A)" time "Tide table" 0800 0900
"$edit_events" "$(events B)" time "Tide table" 1500 1600
synced A
mkdir "$work/killing"
cat >"$work/killing/vdirsyncer" <<EOF
#!/bin/sh
# The first call goes on to vdirsyncer; the second kills the qv5ics that runs it.
if [ -e "$work/killing/called" ]; then kill -9 \$PPID; exit 1; fi
touch "$work/killing/called"
exec "$(command -v vdirsyncer)" "\$@"
EOF
chmod +x "$work/killing/vdirsyncer"
status=0
out=$(PATH=$work/killing:$PATH QUORV5=$work/B/data "$qv5ics" sync --vdir "$work/B/vdir" \
  --config "$work/B/config" --pair quorvel "$(events B)" 2>&1) || status=$?
[[ $status == 137 && $out == *"Conflict: Tide table: changed here and on the other side"* ]] ||
  fail "a round killed after its import ended with $status and said: $out"
synced B
[[ $out != *Conflict* ]] || fail "the conflict was named again: $out"
synced A
holds A "DTSTART:20260411T150000" || fail "B's version of the tide table did not reach A: $out"

# A session holding the events file: "in use", status 75, nothing touched.
snapshot >"$work/before"
flock "$(events A).lck" -c "QUORV5='$work/A/data' '$qv5ics' sync --vdir '$work/A/vdir' --config '$work/A/config' '$(events A)'" \
  >"$work/inuse.log" 2>&1 && status=0 || status=$?
[[ $status == 75 ]] || fail "a sync beside a session ended with $status: $(cat "$work/inuse.log")"
grep -q "is in use by another Quorvel session; nothing is synced, the next sync catches up" "$work/inuse.log" ||
  fail "a sync beside a session said: $(cat "$work/inuse.log")"
snapshot | diff "$work/before" - >&2 || fail "a sync beside a session changed files"

# A failing vdirsyncer step is named, and the files stay as they were.
QUORV5=$work/B/data "$qv5ics" import "$work/walk.ics" "$(events B)" >/dev/null
snapshot >"$work/before"
stop_radicale
sync B
[[ $status == 1 && $out == *'qv5ics: the step "vdirsyncer sync" failed (status '*'); the files are as the steps before it left them'* ]] ||
  fail "a sync without its server ended with $status: $out"
snapshot | diff "$work/before" - >&2 || fail "a failed sync changed files"

# Without vdirsyncer.
status=0
out=$(PATH=/nonexistent QUORV5=$work/B/data "$qv5ics" sync --vdir "$work/B/vdir" "$(events B)" 2>&1) || status=$?
[[ $status == 1 && $out == "qv5ics: vdirsyncer is not installed (it is not on PATH); qv5ics sync runs it to reach the server" ]] ||
  fail "a sync without vdirsyncer ended with $status: $out"
echo "sync command test passed"
