# An installation into a temporary prefix (and one staged with DESTDIR): the
# programs, the shipped data and the manual pages land where they belong,
# every page renders without warnings, and the installed quorvel sets up an
# empty data directory through the installed qv5setup and reads the shipped
# help file when the data directory has none.
source "$(dirname "$0")/lib.sh"

fail() { echo "$*"; exit 1; }
prefix="$E2E_DIR/prefix"
cmake --install "$QV_BIN" --prefix "$prefix" >/dev/null
DESTDIR="$E2E_DIR/staged" cmake --install "$QV_BIN" --prefix /opt/quorvel >/dev/null
[ -x "$E2E_DIR/staged/opt/quorvel/bin/quorvel" ] || fail "DESTDIR was not honoured"

# Each of the other programs is installed when its folder is in the source tree.
programs="quorvel qv5setup"
[ -e "$QV_SOURCE/printed_pages/CMakeLists.txt" ] && programs="$programs qv5pdf"
[ -e "$QV_SOURCE/ical/CMakeLists.txt" ] && programs="$programs qv5ics"
[ -e "$QV_SOURCE/notify/CMakeLists.txt" ] && programs="$programs qv5notify"
for program in $programs; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
  page="$prefix/share/man/man1/$program.1"
  [ -f "$page" ] || fail "no manual page for $program"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$program.1: $warnings"
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^EXIT STATUS" || fail "$program.1 does not render"
done
share="$prefix/share/quorvel"
if [[ " $programs " == *" qv5notify "* ]]; then
  unit="$prefix/lib/systemd/user/qv5notify.service"
  [ -f "$unit" ] || fail "no systemd user unit for qv5notify"
  grep -qx "ExecStart=$prefix/bin/qv5notify" "$unit" || fail "the unit does not start the installed qv5notify"
  grep -q '^ExecStart=/opt/quorvel/bin/qv5notify$' \
    "$E2E_DIR/staged/opt/quorvel/lib/systemd/user/qv5notify.service" ||
    fail "the staged unit does not name the program where it is installed"
  "$prefix/bin/qv5notify" --help | grep -q "^usage: qv5notify" || fail "the installed qv5notify does not run"
fi
if [[ " $programs " == *" qv5pdf "* ]]; then
  "$prefix/bin/qv5pdf" -o "$E2E_DIR/page.pdf" "$QV_EXPECTED/setup_test_page_epson.prt" ||
    fail "the installed qv5pdf does not print"
  [ "$(head -c 5 "$E2E_DIR/page.pdf")" = "%PDF-" ] || fail "qv5pdf wrote no PDF"
fi
if [[ " $programs " == *" qv5ics "* ]]; then
  mkdir -p "$E2E_DIR/ics"
  cp "$QV_SHARE/demo/calevent.qv5" "$E2E_DIR/ics/"
  QUORV5="$E2E_DIR/ics" "$prefix/bin/qv5ics" export > "$E2E_DIR/ics/demo.ics" ||
    fail "the installed qv5ics does not export"
  grep -q "^BEGIN:VCALENDAR" "$E2E_DIR/ics/demo.ics" || fail "qv5ics exported no calendar"
  # The timer's units, the service running the installed qv5ics.
  units="$prefix/lib/systemd/user"
  [ -f "$units/qv5ics-sync.timer" ] || fail "qv5ics-sync.timer is not installed"
  grep -q "^ExecStart=$prefix/bin/qv5ics sync " "$units/qv5ics-sync.service" ||
    fail "qv5ics-sync.service does not run the installed qv5ics"
fi
for file in calhelp.ch5 EPSON.PD5 EPSON6.PD5 EPSONLQ.PD5 EPSONLQ6.PD5 HPLJIIPP.PD5 HPLJIIPL.PD5 \
            HPLJP6.PD5 ROLAND.PD5 ROLAND6.PD5 demo/calevent.qv5; do
  cmp -s "$share/$file" "$QV_SHARE/$file" || fail "share/quorvel/$file is not the built one"
done

# A new user: an empty data directory but for a driver of their own.
mkdir -p "$E2E_DIR/data"
printf 'my own driver' > "$E2E_DIR/data/ROLAND6.PD5"
start_pane "faketime '2026-03-15 10:00:00' '$prefix/bin/quorvel'"
wait_for "Please press ESC to quit or any other key to continue."
keys x
wait_for "Path ==►"
keys Escape
wait_for "This section will install a print driver"
keys 1 Enter
wait_for "Selected"
keys S Enter
wait_for "3 formats - please specify"
keys Escape
wait_for "Pick a language!"
keys Escape
wait_for "Please press 'Y' to create it or any other key to exit."
keys y
wait_for "Hit any key to continue..."
keys x
wait_for "1) Events for today"
keys F1
wait_for "Quorvel Help Information"
keys Escape
keys 9
[ "$(wait_exit)" = 0 ] || fail "quorvel did not end well"
cmp -s "$E2E_DIR/data/calhelp.ch5" "$share/calhelp.ch5" || fail "the help file was not copied"
[ "$(ls "$E2E_DIR/data"/*.PD5 | wc -l)" = 9 ] || fail "the drivers were not copied"
[ "$(cat "$E2E_DIR/data/ROLAND6.PD5")" = "my own driver" ] || fail "the user's driver was replaced"
[ "$(dd if="$E2E_DIR/data/calparm.cp5" bs=1 skip=513 count=9 2>/dev/null)" = EPSON.PD5 ] ||
  fail "the driver choice was not stored"

# Without a help file of its own the data directory uses the shipped one.
rm "$E2E_DIR/data/calhelp.ch5" "$E2E_DIR/status"
tmux -L "$E2E_SOCKET" kill-server
start_pane "faketime '2026-03-15 10:00:00' '$prefix/bin/quorvel'"
wait_for "Hit any key to continue..."
keys x
wait_for "1) Events for today"
keys F1
wait_for "Quorvel Help Information"
keys Escape
keys 9
[ "$(wait_exit)" = 0 ] || fail "quorvel did not end well"
[ ! -e "$E2E_DIR/data/calhelp.ch5" ] || fail "quorvel wrote a help file"

# Esc on the installed qv5setup's first screen writes nothing at all.
mkdir -p "$E2E_DIR/untouched"
rm -f "$E2E_DIR/status"
tmux -L "$E2E_SOCKET" kill-server
start_pane "QUORV5='$E2E_DIR/untouched' '$prefix/bin/qv5setup'"
wait_for "Please press ESC to quit or any other key to continue."
keys Escape
[ "$(wait_exit)" = 1 ] || fail "qv5setup left with Esc did not end with status 1"
[ -z "$(ls -A "$E2E_DIR/untouched")" ] || fail "Esc in qv5setup wrote $(ls "$E2E_DIR/untouched")"
echo ok
