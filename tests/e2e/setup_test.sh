# A new user's first start: quorvel finds no parameter file and runs qv5setup,
# which converts two events files of earlier releases, prints the driver test
# page to LPT1 (a file here) and writes the parameter file; quorvel then goes
# on with the converted events. The files are checked against what an
# independent reader and writer make of the documented layouts.
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_DIR/data" "$E2E_DIR/old"
cp "$QV_SHARE"/*.PD5 "$E2E_DIR/data/"
PY=/usr/bin/python3
"$PY" - "$E2E_DIR" <<'PYEOF'
import struct, sys
d = sys.argv[1]
def event(t, date, time, desc, rep):
    return bytes([t]) + date.encode() + time.encode() + desc.encode().ljust(20)[:20] + rep.encode() + b'#'
def resched(state, occ, time, desc, new):
    return bytes([state]) + occ.encode() + time.encode() + desc.encode().ljust(20)[:20] + new.encode() + b'#'
def old_file(version, events, reschedules, deleted=0, special=0, text=b''):
    head = struct.pack('<5h', len(events) + 32, deleted + 32, special, len(reschedules), version)
    if version == 430:
        head += text.ljust(31, b'\0')
    return head + b''.join(events) + b''.join(reschedules)
cal = [event(1, '03/15/95', '0900', 'Dentist', '  000000        00b'),
       event(3, '01/01/60', '0000', 'Birthday of Ann, who is far', 'y 001000Eternity05b'),
       event(3, '02/01/95', '1000', 'Team meeting', 'k 001000        00b'),
       event(7, '02/02/94', '0000', 'Team meeting', 'k 001000        00b')]
cal_r = [resched(5, '02/08/95', '1100', 'Team meeting', '02/09/95'),
         resched(6, '02/15/95', '1100', 'Team meeting', '02/16/95'),
         resched(5, '01/01/95', '0000', 'Nobody', '01/02/95')]
open(d + '/old/CALEVENT.QVE', 'wb').write(old_file(430, cal, cal_r, deleted=1, text=b'Family calendar'))
work = [event(1, '12/24/96', '1800', 'Party', '  000000        00b')]
open(d + '/old/WORK.QVE', 'wb').write(old_file(212, work, []))

# The converted files, from the layouts: 71-byte header, 86-byte events, 30-byte reschedules.
def new_event(old, number):
    b = bytearray(86)
    b[0] = old[0]; b[1:9] = old[1:9]; b[9:13] = old[9:13]
    b[18:22] = struct.pack('<i', number)
    b[34:53] = old[33:52]; b[53:73] = old[13:33]
    return bytes(b)
def new_resched(old, number):
    b = bytearray(30)
    b[0] = 5; b[1:9] = old[1:9]; b[9:17] = old[33:41]; b[17:21] = old[9:13]
    b[26:30] = struct.pack('<i', number)
    return bytes(b)
def new_header(events, deleted, special, reschedules, text):
    h = struct.pack('<5h', events + 32, deleted + 32, special, reschedules, 500) + bytes(10)
    h += struct.pack('<i', 1000) + bytes(16) + text
    assert len(h) == 71
    return h
# Converted on 2026-03-15, these dates of the 1900s go on in 2000-2099: the
# repeating events start at their first date of 2000 (the birthday every
# 1 January, the meeting every workday: Monday 3 January); the one-off events,
# the deleted one and the moved occurrence are left out.
import datetime
def first_workday(day):
    while day.weekday() >= 5:
        day += datetime.timedelta(days=1)
    return day
def moved(old, day):
    return old[:1] + day.strftime('%m/%d/%y').encode() + old[9:]
cal_new = (new_header(2, 0, 0, 0, b'Family calendar'.ljust(31, b'\0'))
           + new_event(moved(cal[1], datetime.date(2000, 1, 1)), 2)
           + new_event(moved(cal[2], first_workday(datetime.date(2000, 1, 1))), 3))
open(d + '/CALEVENT.expected', 'wb').write(cal_new)
work_new = new_header(0, 0, 0, 0, b' ' * 30 + b'\0')
open(d + '/WORK.expected', 'wb').write(work_new)

# The parameter file: colour table, empty legacy block, EPSON.PD5's strings in
# the older order, the default fields in German, the driver names.
raw = open(d + '/data/EPSON.PD5', 'rb').read().replace(b'\r\n', b'\n')
def string(offset):
    s = raw[offset:offset + 31]
    return s.split(b'\0')[0].ljust(31, b'\0')
strings = {'init1': 77, 'init2': 108, 'comp': 139, 'uncomp': 170, 'dw': 201, 'udw': 232, 'ff': 263}
block = b''.join(string(strings[k]) for k in ['dw', 'udw', 'comp', 'uncomp', 'ff', 'init1', 'init2']) + bytes(31)
colours = [0x0700] * 50
for slot, word in {1: 0x7100, 3: 0x2000, 4: 0x1700, 5: 0x3100, 8: 0x5700, 12: 0x1F00, 14: 0x5F00,
                   16: 0x6700, 21: 0x6E00, 43: 0x2000, 44: 0x6000, 45: 0x4700, 48: 0x7100,
                   49: 0x1800}.items():
    colours[slot] = word
fields = ['dmy', 'ja  ', 'nein', 'nein', 'nein', '2000', '8a', '5p', '2', 'Deu', '1', '5', 'n',
          'nein', '99', '0'] + ['$??'] * 9
parm = struct.pack('<50H', *colours) + bytes(26) + block
parm += b''.join(f.encode().ljust(5, b'\0') for f in fields)
parm += b''.join(n.ljust(14, b'\0') for n in [b'EPSON6.PD5', b'EPSON.PD5', b'EPSON6.PD5', b'', b''])
assert len(parm) == 569
open(d + '/calparm.expected', 'wb').write(parm)
PYEOF

start_pane "QUORV5_LPT1='$E2E_DIR/lpt1.prt' faketime '2026-03-15 10:00:00' '$QV_BIN/quorvel_program/quorvel'"
wait_for "Please press ESC to quit or any other key to continue."
same_screen setup_introduction.txt
# Keyboard only: the mouse stays the terminal's.
[ "$(tmux -L "$E2E_SOCKET" display -p -t e2e '#{mouse_any_flag}#{mouse_standard_flag}')" = 00 ] ||
  { echo "qv5setup turned mouse reporting on"; exit 1; }
keys x
wait_for "Path ==►"
keys -l "$E2E_DIR/old"
keys Enter
wait_for "Dates before 2000"
wait_for "You have 4    events defined"
wait_for "Special repeaters: 0   Type 5 records: 3"
wait_for "CALEVENT.QVE holds dates of 1900-1999; Quorvel works in 2000-2099."
wait_for "2 repeating events now start on their first date from 2000 on."
wait_for "Left out, with no date from 2000 on (the old file keeps them):"
wait_for "  03/15/1995 Dentist"
wait_for "Also left out: 1 deleted event, 1 moved or deleted occurrence."
keys x
wait_for "CALEVENT.QV5 is now in version 5.0 format"
keys x
wait_for "  12/24/1996 Party"
wait_for "Previous release was 2.1C"
keys x
wait_for "WORK.QV5 is now in version 5.0 format"
keys x
wait_for "This section will install a print driver"
keys 1 Enter
wait_for "Selected"
keys T Enter
wait_for "Done"
same_screen setup_driver_tested.txt
keys S Enter
wait_for "3 formats - please specify"
keys 1 Enter
wait_for "Pick a language!"
keys 4 Enter
wait_for "Hit any key to continue..."
cp "$E2E_DIR/data/calparm.cp5" "$E2E_DIR/calparm.written"
cp "$E2E_DIR/data/CALEVENT.QV5" "$E2E_DIR/CALEVENT.written"
keys x
wait_for "1) Events for today"
keys 9
[ "$(wait_exit)" = 0 ] || { echo "quorvel did not end well"; exit 1; }

cmp "$E2E_DIR/calparm.expected" "$E2E_DIR/calparm.written" ||
  { echo "calparm.cp5 differs"; cmp -l "$E2E_DIR/calparm.expected" "$E2E_DIR/calparm.written" | head; exit 1; }
# Before quorvel's own save at its end.
cmp "$E2E_DIR/CALEVENT.expected" "$E2E_DIR/CALEVENT.written" ||
  { echo "CALEVENT.QV5 differs"; cmp -l "$E2E_DIR/CALEVENT.expected" "$E2E_DIR/CALEVENT.written" | head; exit 1; }
cmp "$E2E_DIR/WORK.expected" "$E2E_DIR/data/WORK.QV5" || { echo "WORK.QV5 differs"; exit 1; }
[ -e "$E2E_DIR/data/temp.qvm" ] || { echo "temp.qvm is not kept"; exit 1; }
if [ -n "${QV_UPDATE_EXPECTED:-}" ]; then
  cp "$E2E_DIR/lpt1.prt" "$QV_EXPECTED/setup_test_page_epson.prt"
else
  cmp "$QV_EXPECTED/setup_test_page_epson.prt" "$E2E_DIR/lpt1.prt" || { echo "test page differs"; exit 1; }
fi
echo ok
