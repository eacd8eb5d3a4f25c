#!/usr/bin/env bash
# Sync through a CalDAV server: a Radicale server on the loopback address and
# vdirsyncer between it and the directory qv5ics writes. Events added on the
# server come back as events, events added in Quorvel reach the server, and
# an event deleted on the server goes from the events file.
#
#   sync_test.sh QV5ICS
set -euo pipefail
qv5ics=$1
source "$(dirname "$0")/radicale.sh"

work=$(mktemp -d)
stop() {
  stop_radicale
  rm -rf "$work"
}
trap stop EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/vdir" "$work/status" "$work/data"
start_radicale "$work"
vdirsyncer_config "$work/config" "$work/vdir" "$work/status"
sync() { vdirsyncer -c "$work/config" sync </dev/null >"$work/sync.log" 2>&1 || { cat "$work/sync.log"; fail "vdirsyncer sync"; }; }
vdirsyncer -c "$work/config" discover </dev/null >"$work/sync.log" 2>&1 || { cat "$work/sync.log"; fail "vdirsyncer discover"; }

events=$work/data/calevent.qv5
export QUORV5=$work/data
ics() {  # an event of another program: UID, SUMMARY, DTSTART, RRULE or nothing
  printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Phone//EN\r\nBEGIN:VEVENT\r\nUID:%s\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:%s\r\nDTSTART:%s\r\n%bEND:VEVENT\r\nEND:VCALENDAR\r\n' "$@"
}
ics q-1 "Weekly review" 20260105T090000 'RRULE:FREQ=WEEKLY\r\n' >"$work/first.ics"
"$qv5ics" import "$work/first.ics" "$events" >/dev/null

# Quorvel's events reach the server.
"$qv5ics" export --vdir "$work/vdir" "$events" >/dev/null
sync
[[ $(server_items) == 1 && $(on_server "Weekly review") == 1 ]] || fail "the exported event is not on the server"

# An event added on the server comes back as an event.
ics phone-1 "Dentist from the phone" 20260212T143000 'RRULE:FREQ=MONTHLY;BYDAY=2TH\r\n' >"$work/phone.ics"
server PUT "${url}phone-1.ics" "$work/phone.ics"
sync
out=$("$qv5ics" import --vdir "$work/vdir" "$events")
[[ $out == *"1 added, 0 updated, 0 deleted, 0 refused"* ]] || fail "import --vdir said: $out"
"$qv5ics" export "$events" | tr -d '\r' | grep -q '^SUMMARY:Dentist from the phone$' || fail "the phone's event is not in the events file"
"$qv5ics" export "$events" | tr -d '\r' | grep -q '^RRULE:FREQ=MONTHLY;BYDAY=2TH$' || fail "the phone's rule did not come back"

# A new event in Quorvel reaches the server; the phone's keeps its one copy.
ics q-2 "Garden fair" 20260516 '' >"$work/second.ics"
"$qv5ics" import "$work/second.ics" "$events" >/dev/null
"$qv5ics" export --vdir "$work/vdir" "$events" >/dev/null
sync
[[ $(on_server "Garden fair") == 1 ]] || fail "the new event did not reach the server"
[[ $(on_server "Dentist from the phone") == 1 && $(server_items) == 3 ]] || fail "the server holds $(server_items) items, not 3"

# Nothing changed: a second round writes nothing and adds nothing.
out=$("$qv5ics" import --vdir "$work/vdir" "$events")
[[ $out == *"0 added, 0 updated, 0 deleted"* ]] || fail "a second import said: $out"
out=$("$qv5ics" export --vdir "$work/vdir" "$events")
[[ $out == "0 written, 3 unchanged, 0 removed"* ]] || fail "a second export said: $out"

# An event changed on the server is changed in the events file.
href=$(basename "$(grep -l 'SUMMARY:Garden fair' "$collection"/*.ics)")
sed 's/^SUMMARY:Garden fair/SUMMARY:Garden fair at the north gate/' "$collection/$href" >"$work/edited.ics"
server PUT "$url$href" "$work/edited.ics"
sync
out=$("$qv5ics" export --vdir "$work/vdir" "$events")  # not imported yet: kept
[[ $out == *"1 files are new or changed in the directory and left as they are"* ]] || fail "export said: $out"
grep -q 'north gate' "$work"/vdir/*.ics || fail "export overwrote the change made on the server"
out=$("$qv5ics" import --vdir "$work/vdir" "$events")
[[ $out == *"0 added, 1 updated, 0 deleted"* ]] || fail "the change was not taken: $out"
"$qv5ics" export "$events" | tr -d '\r' | grep -q '^SUMMARY:Garden fair at the north gate$' || fail "the new description is not in the events file"
"$qv5ics" export --vdir "$work/vdir" "$events" >/dev/null
sync
[[ $(server_items) == 3 ]] || fail "the server holds $(server_items) items after the change, not 3"

# An event deleted on the server goes from the events file.
server DELETE "${url}phone-1.ics"
sync
out=$("$qv5ics" import --vdir "$work/vdir" "$events")
[[ $out == *"0 added, 0 updated, 1 deleted"* ]] || fail "the deletion was not taken: $out"
if "$qv5ics" export "$events" | grep -q 'Dentist from the phone'; then fail "the deleted event stays"; fi
echo "sync test passed"
