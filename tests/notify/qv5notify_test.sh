# qv5notify end to end, one case a run (qv5notify_test.sh CASE). The date is
# fixed by faketime a moment before each notification falls due, and every
# case runs three ways side by side: to the notification service of a
# private session bus (qv_notification_server writes down what it is
# given), through --exec, and with --stdout. Each way must give the stored
# notices byte for byte, paths written DIR.
set -euo pipefail
case_name=$1
export LC_ALL=C.UTF-8
# faketime is preloaded ahead of the sanitizer runtime of test builds.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
expected="$QV_SOURCE/tests/notify/expected"
make_events="$QV_BIN/tools/make_demo_events/make_demo_events"
fixture="$QV_BIN/notify/qv_notify_events"
libfaketime=
for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
  [ -e "$candidate" ] && { libfaketime=$candidate; break; }
done
[ -n "$libfaketime" ] || { echo "libfaketime not found"; exit 1; }
top=$(mktemp -d /tmp/qv-notify-XXXXXX)
trap 'rm -rf "$top"' EXIT

fail() { echo "$way: $*"; exit 1; }

# make_file <file> <list lines...>: an events file made from the lines of a
# demo list ("date | time | description | calendars | warning | print | repeat").
make_file() {
  local file=$1
  shift
  printf '%s\n' "$@" > "$dir/events.txt"
  "$make_events" "$dir/events.txt" "$file" >/dev/null
}

# put_in_place <file>: a copy of the file becomes the data directory's events
# file by a rename, as a save does.
put_in_place() {
  cp "$1" "$dir/new.qv5"
  mv "$dir/new.qv5" "$dir/data/calevent.qv5"
}

# events <list lines...>: the data directory's events file, made from the lines.
events() {
  make_file "$dir/made.qv5" "$@"
  put_in_place "$dir/made.qv5"
}

# start_notify <yyyy-mm-dd hh:mm:ss> [options...]: qv5notify from that local
# time on, in this way's state directory, with this way's output.
start_notify() {
  local at=$1
  shift
  local output=()
  case $way in
    exec) output=(--exec "$QV_SOURCE/tests/notify/record_notice.sh $dir/notices.log") ;;
    stdout) output=(--stdout) ;;
  esac
  ( cd "$dir" && exec env QUORV5="$dir/data" XDG_STATE_HOME="$dir/state" TZ="${zone:-UTC}" \
      FAKETIME="@$at" LD_PRELOAD="$libfaketime" "$QV_BIN/notify/qv5notify" "${output[@]}" "$@" \
      >> "$dir/stdout.log" 2>> "$dir/stderr.log" ) &
  notify_pid=$!
}

stop_notify() {
  kill "$notify_pid" 2>/dev/null || true
  wait "$notify_pid" 2>/dev/null || true
  notify_pid=
}

notice_count() { grep -c '^[^ ]' "$dir/notices.log" || true; }

# wait_notices <n>: until n notifications have come (at most 20 s).
wait_notices() {
  local i
  for i in $(seq 1 200); do
    [ "$(notice_count)" -ge "$1" ] && return 0
    sleep 0.1
  done
  fail "$(notice_count) notifications came, not $1"
}

# The desktop way: a private session bus and a notification service on it.
start_desktop() {
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/bus" 2> "$dir/bus.log" &
  bus_pid=$!
  local i
  for i in $(seq 1 100); do [ -S "$dir/bus" ] && break; sleep 0.05; done
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/bus"
  "$QV_BIN/notify/qv_notification_server" "$dir/notices.log" &
  server_pid=$!
  for i in $(seq 1 100); do [ -e "$dir/notices.log" ] && break; sleep 0.05; done
  [ -e "$dir/notices.log" ] || fail "the notification service did not start"
}

# The session's bus and its notification service start again (as after a
# crash): qv5notify connects anew for its next notification.
restart_desktop() {
  [ "$way" = desktop ] || return 0
  kill "$server_pid" "$bus_pid"
  wait "$server_pid" "$bus_pid" 2>/dev/null || true
  rm -f "$dir/bus"
  mv "$dir/notices.log" "$dir/notices-before.log"
  start_desktop
  cat "$dir/notices-before.log" "$dir/notices.log" > "$dir/notices-all.log"
  cp "$dir/notices-all.log" "$dir/notices.log"
}

# --- the cases: each a list of steps, the same for every way ---

case_before_and_start() {
  events "2027-01-04 | 14:00 | Team meeting | b | 0 |" \
         "2027-01-04 | 14:00 | Pay \$(touch pwned) & 'a' \"b\"; | b | 0 |" \
         "2027-01-04 | 09:00 | Breakfast | b | 0 |"
  local files_before
  files_before=$(cd "$dir/data" && ls -lA --time-style=full-iso && md5sum *)
  start_notify "2027-01-04 13:49:58"
  wait_notices 2
  stop_notify
  start_notify "2027-01-04 13:59:58"
  wait_notices 4
  sleep 0.5
  stop_notify
  [ ! -e "$dir/pwned" ] && [ ! -e "$dir/data/pwned" ] || fail "the text of an event ran as a command"
  # Only read: the data directory is as it was, and no lock was taken there.
  [ "$(cd "$dir/data" && ls -lA --time-style=full-iso && md5sum *)" = "$files_before" ] ||
    fail "the data directory was changed"
}

case_restart() {
  events "2027-01-04 | 14:00 | Team meeting | b | 0 |" \
         "2027-01-04 | 13:30 | Lunch | b | 0 |" \
         "2027-01-04 | 13:45 | Coffee | b | 0 |" \
         "2027-01-04 | | Holiday | b | 0 |"
  # A quorvel session holds the events file meanwhile: qv5notify only reads it.
  ( exec 9> "$dir/data/calevent.qv5.lck" && flock 9 && exec sleep 60 ) > /dev/null 2>&1 &
  holder_pid=$!
  local i
  for i in $(seq 1 100); do
    flock -n "$dir/data/calevent.qv5.lck" true || break
    sleep 0.02
  done
  start_notify "2027-01-04 13:49:57"
  wait_notices 3
  stop_notify
  kill "$holder_pid"
  wait "$holder_pid" 2>/dev/null || true
  holder_pid=
  # Within the same span: nothing is announced again.
  start_notify "2027-01-04 13:50:05"
  sleep 1.5
  stop_notify
  start_notify "2027-01-04 13:59:58"
  wait_notices 4
  sleep 0.5
  stop_notify
}

case_moved_and_deleted() {
  events "2027-01-01 | 14:00 | Choir | b | 0 | | daily" \
         "2027-01-01 | 14:10 | Standup | b | 0 | | daily" \
         "2027-01-04 | 14:10 | Tea | b | 0 |"
  "$fixture" move "$dir/data/calevent.qv5" Choir 01/04/27 01/04/27 1500
  "$fixture" delete "$dir/data/calevent.qv5" Standup 01/04/27
  # At 14:00 only Tea's warning: Choir was moved to 15:00, Standup deleted.
  start_notify "2027-01-04 13:59:58"
  wait_notices 1
  sleep 0.5
  stop_notify
  start_notify "2027-01-04 14:49:58"
  wait_notices 2
  sleep 0.5
  stop_notify
}

case_added_while_running() {
  events "2027-01-04 | 14:05 | Lunch | b | 0 |"
  start_notify "2027-01-04 13:54:58"
  wait_notices 1
  restart_desktop
  events "2027-01-04 | 14:05 | Lunch | b | 0 |" \
         "2027-01-04 | 14:05 | Call the garage | b | 0 |" \
         "2027-01-04 | 14:30 | Walk | b | 0 |"
  wait_notices 2
  sleep 0.5
  stop_notify
}

# The events file is a link into another folder: a save through the link
# replaces the link's target beside it, and that is read again as well.
case_linked_file() {
  mkdir -p "$dir/elsewhere"
  make_file "$dir/elsewhere/events.qv5" "2027-01-04 | 14:05 | Lunch | b | 0 |"
  ln -s ../elsewhere/events.qv5 "$dir/data/calevent.qv5"
  start_notify "2027-01-04 13:54:58"
  wait_notices 1
  make_file "$dir/elsewhere/new.qv5" "2027-01-04 | 14:05 | Lunch | b | 0 |" \
                                     "2027-01-04 | 14:05 | Call the garage | b | 0 |"
  mv "$dir/elsewhere/new.qv5" "$dir/elsewhere/events.qv5"
  wait_notices 2
  sleep 0.5
  stop_notify
  [ -L "$dir/data/calevent.qv5" ] || fail "the link is gone"
}

# Europe/Berlin: 2:00 becomes 3:00 on 28 March 2027.
case_dst_day() {
  zone=Europe/Berlin
  events "2027-03-28 | 03:05 | Early train | b | 0 |" \
         "2027-03-28 | 02:30 | Night bus | b | 0 |"
  # Ten minutes before 3:05 summer time is 1:55 winter time.
  start_notify "2027-03-28 01:54:58"
  wait_notices 1
  stop_notify
  start_notify "2027-03-28 03:04:58"
  wait_notices 2
  stop_notify
  # 2:30 is not shown that night: it is 3:30, warned of at 3:20.
  start_notify "2027-03-28 03:19:58"
  wait_notices 3
  sleep 0.5
  stop_notify
}

case_midnight() {
  events "2027-01-05 | | Holiday | b | 1 |" \
         "2027-01-05 | 00:08 | Breakfast | b | 0 |" \
         "2027-01-05 | 00:10 | Early call | b | 0 |" \
         "2027-01-04 | 23:52 | Night owl | b | 0 |"
  start_notify "2027-01-04 23:59:57" --morning 00:00
  wait_notices 5
  sleep 0.5
  stop_notify
}

# A missing, a damaged and an earlier release's events file are each
# reported once, then a good one is used; the morning summary holds the
# lines quorvel /t prints.
case_morning_and_problems() {
  make_file "$dir/good.qv5" "2027-01-04 | | Holiday | b | 0 |" \
                            "2027-01-04 | 09:05 | Standup | b | 0 |" \
                            "2027-01-06 | | Tax return | b | 5 |"
  head -c 100 "$dir/good.qv5" > "$dir/cut.qv5"
  cp "$dir/good.qv5" "$dir/old-release.qv5"
  printf '\x90\x01' | dd of="$dir/old-release.qv5" bs=1 seek=8 conv=notrunc 2>/dev/null
  start_notify "2027-01-04 09:00:00"
  wait_notices 1
  put_in_place "$dir/cut.qv5"
  wait_notices 2
  # The same fault again is not told again.
  put_in_place "$dir/cut.qv5"
  sleep 0.3
  put_in_place "$dir/old-release.qv5"
  wait_notices 3
  put_in_place "$dir/good.qv5"
  wait_notices 5
  sleep 0.5
  stop_notify
  if [ "$way" = stdout ]; then
    # The summary's lines are the report's: its untimed lines and upcoming part.
    mkdir -p "$dir/report"
    cp "$dir/data/"* "$dir/report/"
    ( cd "$dir/report" && QUORV5="$dir/report" faketime "2027-01-04 09:00:30" \
        "$QV_BIN/quorvel_program/quorvel" /t < /dev/null > "$dir/report.txt" )
    diff <(sed -n '/^Events for/,/^[^ ]/p' "$dir/notices.log" | sed -n 's/^  //p') \
         <(sed -e 's/ *$//' -e 's/^             //' "$dir/report.txt" |
           grep -v -e '^Events for' -e '^ *[0-9]*:[0-9][0-9] [ap]\.m\.' -e '^$') ||
      fail "the morning summary differs from quorvel /t"
  fi
}

run_way() {
  way=$1
  dir="$top/$way"
  mkdir -p "$dir/data" "$dir/state"
  : > "$dir/stdout.log"
  : > "$dir/stderr.log"
  notify_pid= bus_pid= server_pid= holder_pid=
  trap 'for p in $notify_pid $holder_pid $server_pid $bus_pid; do kill $p 2>/dev/null || true; done
        wait' EXIT
  "$fixture" parameters "$dir/data/calparm.cp5" 2027
  case $way in
    desktop) start_desktop ;;
    exec) : > "$dir/notices.log" ;;
    stdout) ln -s stdout.log "$dir/notices.log" ;;
  esac
  "case_$case_name"
  local got="$dir/got.txt"
  sed "s|$dir|DIR|g" "$dir/notices.log" > "$got"
  if [ -n "${QV_UPDATE_EXPECTED:-}" ]; then
    if [ "$way" = stdout ]; then cp "$got" "$expected/$case_name.txt"; fi
  else
    cmp -s "$expected/$case_name.txt" "$got" ||
      { diff "$expected/$case_name.txt" "$got"; fail "the notifications differ"; }
  fi
  # Problems with the events file are told on standard error as well, once each.
  local errors="$expected/$case_name.stderr"
  if [ -e "$errors" ] || [ -s "$dir/stderr.log" ]; then
    sed "s|$dir|DIR|g" "$dir/stderr.log" > "$dir/stderr.txt"
    if [ -n "${QV_UPDATE_EXPECTED:-}" ]; then
      if [ "$way" = stdout ]; then cp "$dir/stderr.txt" "$errors"; fi
    else
      cmp -s "$errors" "$dir/stderr.txt" ||
        { diff "$errors" "$dir/stderr.txt" || true; fail "standard error differs"; }
    fi
  fi
}

# Where qv5notify cannot run it says why and ends with status 1: no session
# bus and neither --exec nor --stdout, or another qv5notify on the same file.
if [ "$case_name" = refusals ]; then
  way=refusals dir="$top"
  mkdir -p "$dir/data"
  "$fixture" parameters "$dir/data/calparm.cp5" 2027
  status=0
  env -u XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-bus" QUORV5="$dir/data" \
    XDG_STATE_HOME="$dir/state" "$QV_BIN/notify/qv5notify" 2> "$dir/no-bus.txt" || status=$?
  [ "$status" = 1 ] || fail "without a session bus the status was $status"
  [ "$(cat "$dir/no-bus.txt")" = "qv5notify: no session bus to show notifications on (No such file or directory); --exec COMMAND or --stdout sends them elsewhere" ] ||
    fail "without a session bus: $(cat "$dir/no-bus.txt")"
  start_notify "2027-01-04 09:00:00" --stdout
  first=$notify_pid
  for i in $(seq 1 100); do [ -e "$dir/state/quorvel" ] && break; sleep 0.05; done
  sleep 0.3
  status=0
  env QUORV5="$dir/data" XDG_STATE_HOME="$dir/state" "$QV_BIN/notify/qv5notify" --stdout \
    2> "$dir/second.txt" || status=$?
  kill "$first"
  wait "$first" 2>/dev/null || true
  [ "$status" = 1 ] || fail "a second qv5notify ended with status $status"
  [ "$(cat "$dir/second.txt")" = "qv5notify: another qv5notify announces the events of $dir/data/CALEVENT.QV5" ] ||
    fail "a second qv5notify: $(cat "$dir/second.txt")"
  echo ok
  exit 0
fi

for w in desktop exec stdout; do
  ( run_way "$w" ) &
  eval "pid_$w=\$!"
done
status=0
for w in desktop exec stdout; do
  eval "wait \$pid_$w" || status=1
done
[ "$status" = 0 ] && echo ok
exit "$status"
