#!/usr/bin/env bash
# Sync through a CalDAV server: a Radicale server on the loopback address and
# vdirsyncer between it and the directory qv5ics writes. Events added on the
# server come back as events, events added in Quorvel reach the server, and
# an event deleted on the server goes from the events file.
#
#   sync_test.sh QV5ICS
set -euo pipefail
qv5ics=$1
for program in radicale vdirsyncer /usr/bin/python3; do
  if ! command -v "$program" >/dev/null; then
    echo "SKIPPED: $program is not installed; the sync test needs radicale, vdirsyncer and python3"
    exit 77
  fi
done

work=$(mktemp -d)
server_pid=
stop() {
  if [[ -n $server_pid ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap stop EXIT
fail() { echo "FAIL: $*"; exit 1; }

port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
collection=$work/collections/collection-root/test/calendar
mkdir -p "$collection" "$work/vdir" "$work/status" "$work/data"
echo '{"tag": "VCALENDAR"}' >"$collection/.Radicale.props"
radicale --server-hosts "127.0.0.1:$port" --auth-type none --rights-type owner_only \
  --storage-filesystem-folder "$work/collections" --logging-level error &
server_pid=$!
url="http://127.0.0.1:$port/test/calendar/"
/usr/bin/python3 - "$url" <<'PY'
import sys, time, urllib.request
for attempt in range(100):
    try:
        urllib.request.urlopen(urllib.request.Request(sys.argv[1], method="PROPFIND",
            headers={"Authorization": "Basic dGVzdDp0ZXN0", "Depth": "0"}), timeout=1)
        sys.exit(0)
    except urllib.error.HTTPError:
        sys.exit(0)
    except OSError:
        time.sleep(0.1)
sys.exit("the Radicale server did not start")
PY

cat >"$work/config" <<EOF2
[general]
status_path = "$work/status/"

[pair quorvel]
a = "quorvel_local"
b = "quorvel_server"
collections = null
conflict_resolution = "b wins"

[storage quorvel_local]
type = "filesystem"
path = "$work/vdir/"
fileext = ".ics"

[storage quorvel_server]
type = "caldav"
url = "$url"
username = "test"
password = "test"
EOF2
sync() { vdirsyncer -c "$work/config" sync </dev/null >"$work/sync.log" 2>&1 || { cat "$work/sync.log"; fail "vdirsyncer sync"; }; }
vdirsyncer -c "$work/config" discover </dev/null >"$work/sync.log" 2>&1 || { cat "$work/sync.log"; fail "vdirsyncer discover"; }

# Put and delete on the server, as a phone would.
server() {
  /usr/bin/python3 - "$@" <<'PY'
import sys, urllib.request
method, url = sys.argv[1], sys.argv[2]
data = open(sys.argv[3], "rb").read() if len(sys.argv) > 3 else None
request = urllib.request.Request(url, data=data, method=method,
    headers={"Authorization": "Basic dGVzdDp0ZXN0", "Content-Type": "text/calendar"})
urllib.request.urlopen(request)
PY
}
server_items() { ls "$collection" | grep -c '\.ics$' || true; }
on_server() { cat "$collection"/*.ics | tr -d '\r' | grep -c "^SUMMARY:$1\$" || true; }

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
