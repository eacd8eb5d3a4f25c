# Sourced by the sync tests: a Radicale server on a free loopback port over
# one empty calendar collection, stopped with the shell.
#
#   start_radicale WORK   sets url (the collection's) and collection (its folder)
#   server METHOD URL [FILE]   a request as another client would send it
#   server_items / on_server SUMMARY   counts on the server

for program in radicale vdirsyncer /usr/bin/python3; do
  if ! command -v "$program" >/dev/null; then
    echo "SKIPPED: $program is not installed; the sync tests need radicale, vdirsyncer and python3"
    exit 77
  fi
done

server_pid=
stop_radicale() {
  if [[ -n $server_pid ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  server_pid=
}

start_radicale() {
  local work=$1 port
  port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  collection=$work/collections/collection-root/test/calendar
  mkdir -p "$collection"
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
}

# A vdirsyncer configuration joining DIR (a vdir) to the server's collection.
#   vdirsyncer_config FILE VDIR STATUS_DIR
vdirsyncer_config() {
  cat >"$1" <<EOF2
[general]
status_path = "$3/"

[pair quorvel]
a = "quorvel_local"
b = "quorvel_server"
collections = null
conflict_resolution = "b wins"

[storage quorvel_local]
type = "filesystem"
path = "$2/"
fileext = ".ics"

[storage quorvel_server]
type = "caldav"
url = "$url"
username = "test"
password = "test"
EOF2
}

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
