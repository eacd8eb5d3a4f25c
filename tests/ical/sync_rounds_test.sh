#!/usr/bin/env bash
# Two data directories syncing through one Radicale collection, as two
# computers of one user would: rounds of vdirsyncer sync, qv5ics import
# --vdir, qv5ics export --vdir, vdirsyncer sync on each side, with events
# added, changed, moved and deleted on both sides, one event changed on both
# sides at once, an event another client wrote with properties Quorvel does
# not hold, a series of that client with one date given a SUMMARY of its own
# (an event of its own here, changed on each side), and every step of every round killed (kill -9) at a random moment
# once before it runs to its end. Afterwards both sides hold the same events
# on the same days, the server holds each of them once, the other client's
# properties are intact, the change made on both sides is kept in both
# versions, and a round with no changes writes nothing anywhere.
#
#   sync_rounds_test.sh QV5ICS EDIT_EVENTS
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
export TZ=Europe/Berlin
seed=${QV_SYNC_SEED:-$$}
RANDOM=$seed
echo "seed $seed (QV_SYNC_SEED gives the same kills again)"

start_radicale "$work"
for side in A B; do
  mkdir -p "$work/$side/data" "$work/$side/vdir" "$work/$side/status"
  vdirsyncer_config "$work/$side/config" "$work/$side/vdir" "$work/$side/status"
  vdirsyncer -c "$work/$side/config" discover </dev/null >"$work/$side/log" 2>&1 ||
    { cat "$work/$side/log"; fail "vdirsyncer discover on $side"; }
done
events() { echo "$work/$1/data/calevent.qv5"; }

# The command of a step of a round on one side.
step() {
  local side=$1
  case $2 in
    pull | push) command=(vdirsyncer -c "$work/$side/config" sync) ;;
    import) command=(env "QUORV5=$work/$side/data" "$qv5ics" import --vdir "$work/$side/vdir" "$(events "$side")") ;;
    export) command=(env "QUORV5=$work/$side/data" "$qv5ics" export --vdir "$work/$side/vdir" "$(events "$side")") ;;
  esac
}
declare -A lasts=([pull]=500 [push]=500 [import]=50 [export]=50)  # ms, the last clean run's
run_step() {
  local start=${EPOCHREALTIME/./}
  step "$1" "$2"
  "${command[@]}" </dev/null >"$work/$1/step.log" 2>&1 || { cat "$work/$1/step.log"; fail "$2 on $1${3:-}"; }
  { echo "== $2"; cat "$work/$1/step.log"; } >>"$work/$1/log"
  lasts[$2]=$(( (${EPOCHREALTIME/./} - start) / 1000 + 1 ))
}
# Each step is first killed at a random moment of its run (as long as the
# last one took), then run to its end.
round() {
  local side=$1 name pid delay
  for name in pull import export push; do
    step "$side" "$name"
    echo "== $name, killed" >>"$work/$side/log"
    "${command[@]}" </dev/null >>"$work/$side/log" 2>&1 &
    pid=$!
    delay=$(( RANDOM * 32768 + RANDOM ))
    delay=$(( delay % ${lasts[$name]} ))
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    run_step "$side" "$name" " after a kill"
  done
}
clean_round() {
  local name
  for name in pull import export push; do run_step "$1" "$name"; done
}
edit() { "$edit_events" "$(events "$1")" "${@:2}" || fail "edit $* on $1"; }
ics() {  # an event of another program: UID, SUMMARY, DTSTART, more lines
  printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Other//EN\r\nBEGIN:VEVENT\r\nUID:%s\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:%s\r\nDTSTART:%s\r\n%bEND:VEVENT\r\nEND:VCALENDAR\r\n' "$@"
}
add() {  # SIDE UID SUMMARY DTSTART [LINES]
  ics "$2" "$3" "$4" "${5:-}" >"$work/new.ics"
  QUORV5=$work/$1/data "$qv5ics" import "$work/new.ics" "$(events "$1")" >/dev/null || fail "adding $3 on $1"
}

# Each side's events, and one from a client of its own on the server.
add A a-1 "Weekly review" 20260105T090000 'DTEND:20260105T100000\r\nRRULE:FREQ=WEEKLY\r\n'
add A a-2 "Dentist" 20260312T143000 'DTEND:20260312T153000\r\n'
add A a-3 "Team lunch" 20260320T120000
add B b-1 "Garden fair" 20260516
add B b-2 "Book club" 20260204T190000 'RRULE:FREQ=MONTHLY;BYDAY=1WE\r\n'
printf '%s\r\n' BEGIN:VCALENDAR VERSION:2.0 'PRODID:-//Phone//Calendar 9//EN' \
  BEGIN:VTIMEZONE TZID:Europe/Berlin BEGIN:STANDARD DTSTART:19701025T030000 \
  'RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU' TZOFFSETFROM:+0200 TZOFFSETTO:+0100 END:STANDARD \
  BEGIN:DAYLIGHT DTSTART:19700329T020000 'RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU' \
  TZOFFSETFROM:+0100 TZOFFSETTO:+0200 END:DAYLIGHT END:VTIMEZONE \
  BEGIN:VEVENT UID:phone-concert@example.org DTSTAMP:20260101T120000Z SEQUENCE:2 \
  SUMMARY:Concert 'LOCATION:City Hall' 'DESCRIPTION:Row 7' \
  'ATTENDEE;CN=Ann;PARTSTAT=ACCEPTED:mailto:ann@example.org' CATEGORIES:MUSIC \
  URL:https://example.org/concert X-PHONE-COLOUR:blue \
  'DTSTART;TZID=Europe/Berlin:20260418T200000' 'DTEND;TZID=Europe/Berlin:20260418T220000' \
  BEGIN:VALARM ACTION:DISPLAY TRIGGER:-P1D DESCRIPTION:Concert END:VALARM \
  BEGIN:VALARM ACTION:AUDIO TRIGGER:-PT30M END:VALARM END:VEVENT END:VCALENDAR >"$work/concert.ics"
server PUT "${url}concert.ics" "$work/concert.ics"
printf '%s\r\n' BEGIN:VCALENDAR VERSION:2.0 'PRODID:-//Phone//Calendar 9//EN' \
  BEGIN:VEVENT UID:phone-choir@example.org DTSTAMP:20260101T120000Z 'SUMMARY:Choir practice' \
  'LOCATION:Church hall' 'DTSTART;TZID=Europe/Berlin:20260407T190000' \
  'DTEND;TZID=Europe/Berlin:20260407T203000' RRULE:FREQ=WEEKLY END:VEVENT \
  BEGIN:VEVENT UID:phone-choir@example.org DTSTAMP:20260101T120000Z \
  'RECURRENCE-ID;TZID=Europe/Berlin:20260421T190000' 'SUMMARY:Choir concert' LOCATION:Cathedral \
  'DTSTART;TZID=Europe/Berlin:20260421T200000' 'DTEND;TZID=Europe/Berlin:20260421T220000' \
  END:VEVENT END:VCALENDAR >"$work/choir.ics"
server PUT "${url}choir.ics" "$work/choir.ics"

# Round 1: everything reaches everyone.
round A; round B; round A

# Round 2: changes on each side, and the dentist changed on both.
edit A move "Team lunch" 03/27/26
edit A time "Weekly review" 0830 0930
edit A time "Dentist" 1700 1800
edit B time "Dentist" 1930 2030
edit B rename "Garden fair" "Garden fair at the north gate"
edit B time "Concert" 1930 2130
edit A time "Choir practice" 1930 2100
add B b-3 "Piano lesson" 20260310T160000
round A; round B; round A
grep -q "Conflict: Dentist: changed here and on the other side" "$work/B/log" ||
  fail "the dentist changed on both sides was not named: $(cat "$work/B/log")"
compgen -G "$work/B/vdir/.quorvel-conflicts/*.ics" >/dev/null || fail "the other side's dentist is not kept"
grep -q 'DTSTART:20260312T170000' "$work"/B/vdir/.quorvel-conflicts/*.ics ||
  fail "the kept version is not A's 17:00"

# Round 3: deletions on both sides, and a move on each.
edit A delete "Book club"
edit B delete "Team lunch"
edit B move "Piano lesson" 03/17/26
edit A move "Concert" 04/25/26
edit B rename "Choir concert" "Choir concert in the cathedral"
round B; round A; round B

# Settled: one round on each side without kills.
clean_round A; clean_round B; clean_round A

# Both sides list the same events on the same days.
listing() {
  QUORV5=$work/$1/data "$qv5ics" export "$(events "$1")" | tr -d '\r' | /usr/bin/python3 -c '
import sys
events, event = [], None
for line in sys.stdin.read().replace("\n ", "").splitlines():
    if line == "BEGIN:VEVENT": event = []
    elif line == "END:VEVENT": events.append(" | ".join(sorted(event))); event = None
    elif event is not None and line.split(":")[0].split(";")[0] in (
            "SUMMARY", "DTSTART", "DTEND", "RRULE", "RDATE", "EXDATE", "RECURRENCE-ID"):
        event.append(line)
print("\n".join(sorted(events)))'
}
listing A >"$work/A.list"
listing B >"$work/B.list"
diff "$work/A.list" "$work/B.list" >&2 || fail "the two sides differ"
cat >"$work/expected.list" <<'EOF'
DTEND:20260312T203000 | DTSTART:20260312T193000 | SUMMARY:Dentist
DTEND:20260407T210000 | DTSTART:20260407T193000 | EXDATE:20260421T193000 | RRULE:FREQ=DAILY;INTERVAL=7 | SUMMARY:Choir practice
DTEND:20260421T220000 | DTSTART:20260421T200000 | SUMMARY:Choir concert in the cathedral
DTSTART:20260317T160000 | SUMMARY:Piano lesson
DTEND:20260425T213000 | DTSTART:20260425T193000 | SUMMARY:Concert
DTSTART;VALUE=DATE:20260516 | SUMMARY:Garden fair at the north gate
DTEND:20260105T093000 | DTSTART:20260105T083000 | RRULE:FREQ=DAILY;INTERVAL=7 | SUMMARY:Weekly review
EOF
sort "$work/expected.list" | diff - "$work/A.list" >&2 || fail "the events are not the ones made"

# The server holds each once; the other client's properties are intact.
[[ $(server_items) == 6 ]] || fail "the server holds $(server_items) items, not 6"
for summary in "Dentist" "Piano lesson" "Concert" "Garden fair at the north gate" "Weekly review" \
  "Choir practice" "Choir concert in the cathedral"; do
  [[ $(on_server "$summary") == 1 ]] || fail "$summary is $(on_server "$summary") times on the server"
done
concert=$(grep -l '^SUMMARY:Concert' "$collection"/*.ics | head -n 1)
for line in 'LOCATION:City Hall' 'DESCRIPTION:Row 7' 'ATTENDEE;CN=Ann;PARTSTAT=ACCEPTED:mailto:ann@example.org' \
  CATEGORIES:MUSIC URL:https://example.org/concert X-PHONE-COLOUR:blue UID:phone-concert@example.org \
  'DTSTART;TZID=Europe/Berlin:20260425T193000' TRIGGER:-P1D TRIGGER:-PT30M; do
  tr -d '\r' <"$concert" | grep -qxF "$line" || fail "the concert lost $line: $(cat "$concert")"
done
sequence=$(tr -d '\r' <"$concert" | sed -n 's/^SEQUENCE://p')
((sequence > 2)) || fail "the concert's SEQUENCE is $sequence"
# The choir's date of its own is still the other client's override.
choir=$(grep -l '^UID:phone-choir@example.org' "$collection"/*.ics)
[[ $(echo "$choir" | wc -l) == 1 ]] || fail "the choir is in $(echo "$choir" | wc -l) items"
for line in 'LOCATION:Church hall' LOCATION:Cathedral 'DTSTART;TZID=Europe/Berlin:20260407T193000' \
  'RECURRENCE-ID;TZID=Europe/Berlin:20260421T190000' 'SUMMARY:Choir concert in the cathedral' \
  'DTSTART;TZID=Europe/Berlin:20260421T200000'; do
  tr -d '\r' <"$choir" | grep -qxF "$line" || fail "the choir lost $line: $(cat "$choir")"
done
! grep -q '^EXDATE' "$choir" || fail "the choir's date of its own is excluded: $(cat "$choir")"

# A round with no changes writes nothing.
snapshot() {
  find "$work/A/data" "$work/B/data" "$work/A/vdir" "$work/B/vdir" "$collection" -type f \
    ! -name '*.lck' -printf '%p %s %T@\n' | sort
}
snapshot >"$work/before"
for side in A B; do
  out=$(QUORV5=$work/$side/data "$qv5ics" import --vdir "$work/$side/vdir" "$(events "$side")")
  [[ $out == "0 added, 0 updated, 0 deleted, 0 refused"* ]] || fail "a round with no changes imported: $out"
  out=$(QUORV5=$work/$side/data "$qv5ics" export --vdir "$work/$side/vdir" "$(events "$side")")
  [[ $out == "0 written, 6 unchanged, 0 removed"* ]] || fail "a round with no changes exported: $out"
  run_step "$side" push
done
snapshot | diff "$work/before" - >&2 || fail "a round with no changes wrote files"
echo "sync rounds test passed"
