# The system menu as a user meets it: every default field with good and bad
# values, the new language and first weekday on the main screen, new window
# colours, a driver chosen for the monthly calendar, a driver edited, and
# another events file opened and a new one created. The parameter file after quitting must hold
# exactly the bytes its layout gives for those settings, and the edited
# driver the bytes typed; the new events file is an empty one of this release.
source "$(dirname "$0")/lib.sh"

data="$E2E_DIR/data"
mkdir -p "$data"
cp "$QV_SHARE"/*.PD5 "$data/"
cp "$QV_SHARE/demo/calevent.qv5" "$data/"
cp "$QV_SHARE/demo/calevent.qv5" "$data/WORK.QV5"
start_pane "faketime '2026-03-15 10:00:00' '$QV_BIN/quorvel_program/quorvel'"
leave_setup
wait_for "Hit any key"
keys x
wait_for "1) Events for today"

# still_shows <text>: after the keys have been read the pane still holds it.
still_shows() {
  sleep 0.5
  screen | grep -qF -- "$1" || { echo "expected still: $1"; screen; exit 1; }
}

keys 5
wait_for "2) Set Program Parms"
keys 2
wait_for "Set System Defaults"
keys 2 Enter                                    # 2dy: refused
still_shows "Date Format      : [mdy ]"
keys -l dmy; keys Enter                         # 0
keys n Enter                                    # 1 Auto Sort Data: no
wait_for "Immediate Purge  : [no  ]"
keys y Enter                                    # 2: needs Auto Sort Data
wait_for "***** Incompatible Options Chosen! *****"
keys x
still_shows "Immediate Purge  : [no  ]"
keys Enter Enter Enter                          # 2, 3, 4
wait_for "Current Century  : [2000]"
keys -l 1950; keys Enter                        # refused
still_shows "Current Century  : [2000]"
keys -l 2000; keys Enter                        # 5
keys -l 0014; keys Enter                        # 6: 2p
wait_for "Start of workday :  2p"
keys Enter                                      # 7
keys 3 Enter                                    # 8: refused
still_shows "Slots per hour   : [2   ]"
keys 4 Enter
keys -l deu; keys Enter                         # 9
wait_for "Calendar Language:  Deu"
keys Enter                                      # 10
keys 0 Enter                                    # 11: N/A
wait_for "Auto Save Number :  N/A"
keys l Enter                                    # 12: Ltr
keys Enter                                      # 13
keys -l 100; keys Enter                         # 14: refused
still_shows "Early Warning    : [99  ]"
keys -l 30; keys Enter
keys 1 F5                                       # 15, and save
wait_for "Sonntag  15 März 2026"
still_shows "   M   D   M   D   F   S   S"

keys 5
wait_for "3) Set Various Colors"
keys 3
wait_for "Set Window Colours"
keys -l 1f; keys Enter F5
wait_for "10:00am"
# The shade of the main screen is now bright white on blue.
sleep 0.3
tmux -L "$E2E_SOCKET" capture-pane -e -p -t e2e | head -1 | grep -q $'\e\\[[0-9;]*44m' ||
  { echo "background not blue"; tmux -L "$E2E_SOCKET" capture-pane -e -p -t e2e | head -1 | od -c | head; exit 1; }

keys 5
wait_for "1) Set Printer Parms"
keys 1
wait_for "Printer Setup"
keys 1
wait_for "Select Print Drivers"
keys 2
wait_for "Pick a Driver"
keys Down Down Down Down Down Down Down Enter   # ROLAND.PD5
wait_for "2) Monthly Calendar uses ROLAND.PD5"
keys Escape
wait_for "1) Events for today"

keys 5
wait_for "1) Set Printer Parms"
keys 1
wait_for "Printer Setup"
keys 2
wait_for "Pick a Driver"
keys Enter                                      # EPSON.PD5
wait_for "Set up Printer"
keys Down
sleep 0.3
keys Escape                                     # typed into the string as ESC
sleep 0.3
keys E Enter F5
wait_for "1) Events for today"

keys 5
wait_for "4) Select Events File"
keys 4
wait_for "Pick a file"
keys Enter                                      # WORK.QV5, listed first
wait_for "1) Events for today"
keys 2
wait_for "File Name => WORK.QV5"
keys Escape

keys 5
wait_for "4) Select Events File"
keys 4
wait_for "Ins New file"
keys IC
wait_for "Name of the file:"
keys -l diary; keys Enter
wait_for "cannot locate the data file - DIARY.QV5"
keys y
wait_for "1) Events for today"
keys 2
wait_for "File Name => DIARY.QV5"
keys Escape
keys 9
[ "$(wait_exit)" = 0 ] || exit 1

# The parameter file as its layout says: the colour table (slot 49 new), the
# legacy driver name, the five control strings, the 25 default fields (16 to
# 24 untouched), the driver names.
/usr/bin/python3 - "$data/calparm.cp5" <<'PY' || exit 1
import struct, sys
colours = [0x0700] * 50
for slot, word in {1: 0x7100, 3: 0x2000, 4: 0x1700, 5: 0x3100, 8: 0x5700, 12: 0x1F00,
                   14: 0x5F00, 16: 0x6700, 21: 0x6E00, 43: 0x2000, 44: 0x6000, 45: 0x4700,
                   48: 0x7100, 49: 0x1F00}.items():
    colours[slot] = word
def text(value, size):
    return value.encode("cp437").ljust(size, b"\0")
expected = struct.pack("<50H", *colours)
expected += text("EPSON.PD5", 14) + bytes(12)
expected += b"".join(text(s, 31) for s in ["\x0e", "\x14", "\x0f", "\x12", "\x0c", "", "", ""])
fields = ["dmy ", "nein", "nein", "nein", "nein", "2000", "2p", "5p", "4", "Deu ", "1   ",
          "N/A", "Ltr ", "nein", "30  ", "1   "] + ["$??"] * 9
expected += b"".join(text(f, 5) for f in fields)
expected += b"".join(text(n, 14) for n in ["EPSON.PD5", "ROLAND.PD5", "EPSON.PD5", "", ""])
actual = open(sys.argv[1], "rb").read()
if actual != expected:
    print("calparm.cp5 differs:", len(actual), "bytes")
    for i, (a, b) in enumerate(zip(actual, expected)):
        if a != b: print("  offset", i, "is", hex(a), "expected", hex(b))
    sys.exit(1)
PY

# The edited driver: its record read back (CR LF as LF), Init String 2 at
# offset 108 holds ESC 'E' and then NULs; everything else as shipped.
/usr/bin/python3 - "$data/EPSON.PD5" "$QV_SHARE/EPSON.PD5" <<'PY' || exit 1
import sys
def record(path):
    data = open(path, "rb").read().split(b"\x1a")[0].replace(b"\r\n", b"\n")
    return data
edited, shipped = record(sys.argv[1]), record(sys.argv[2])
want = shipped[:108] + b"\x1bE" + bytes(29) + shipped[139:]
if len(edited) != 586 or edited != want:
    print("EPSON.PD5 differs:", len(edited), [i for i in range(min(len(edited), 586)) if edited[i] != want[i]])
    sys.exit(1)
PY
/usr/bin/python3 - "$data/DIARY.QV5" <<'PY' || exit 1
import struct, sys
data = open(sys.argv[1], "rb").read()
version = struct.unpack_from("<h", data, 8)[0]
if version != 500: print("DIARY.QV5 version", version, len(data)); sys.exit(1)
PY
echo ok
