# qv5pdf as a user runs it: on calendar pages printed to disk, from a file
# and from standard input, to PDF and to pictures; on garbage; and as the
# printer port's command while quorvel prints a month.
source "$(dirname "$0")/lib.sh"

qv5pdf="$QV_BIN/printed_pages/qv5pdf"
out="$E2E_DIR/out"
mkdir -p "$out"

# pdf_text <pdf>: the PDF's text in its lines, runs of blanks made one.
pdf_text() { pdftotext -layout "$1" - | tr -d '\f' | tr -s ' ' | sed 's/^ //; s/ $//; /^$/d'; }
pages() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }
expect_line() {
  grep -qxF -- "$2" <<<"$1" || { echo "no line '$2' in:"; echo "$1"; exit 1; }
}

# A month printed to disk with the laser driver, from a file.
"$qv5pdf" "$QV_EXPECTED/print_2026_02_hpljiipp.prt" -o "$out/feb.pdf"
[ "$(pages "$out/feb.pdf")" = 1 ] || { echo "one page expected"; exit 1; }
text=$(pdf_text "$out/feb.pdf")
expect_line "$text" "February 2026"
expect_line "$text" "Sunday Monday Tuesday Wednesday Thursday Friday Saturday"
expect_line "$text" "1 2 3 4 5 6 7"
grep -qF "Dinner at" <<<"$text" || { echo "an event is missing"; exit 1; }

# The same with the dot-matrix driver, from standard input to standard output.
"$qv5pdf" < "$QV_EXPECTED/print_2026_03_epson.prt" > "$out/mar.pdf"
text=$(pdf_text "$out/mar.pdf")
expect_line "$text" "March 2026"
grep -qF "Mother's" <<<"$text" || { echo "an event is missing"; exit 1; }

# One picture a page.
"$qv5pdf" --png "$out/pictures" --dpi 50 "$QV_EXPECTED/print_2026_03_epson.prt"
[ "$(ls "$out/pictures")" = page-001.png ] || { echo "pictures: $(ls "$out/pictures")"; exit 1; }
[ "$(head -c 8 "$out/pictures/page-001.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
  { echo "not a PNG"; exit 1; }

# Garbage and a cut-off stream still give a PDF of what was read.
head -c 3000 /dev/urandom > "$out/garbage"
"$qv5pdf" "$out/garbage" -o "$out/garbage.pdf" 2>/dev/null
[ "$(pages "$out/garbage.pdf")" -ge 1 ] || { echo "no PDF from garbage"; exit 1; }
head -c 2000 "$QV_EXPECTED/print_2026_02_hpljiipp.prt" | "$qv5pdf" -o "$out/cut.pdf" 2>/dev/null
grep -qF "February 2026" <<<"$(pdf_text "$out/cut.pdf")" || { echo "cut stream lost its start"; exit 1; }

# Errors: a missing stream, a wrong option; an existing PDF survives both.
cp "$out/feb.pdf" "$out/keep.pdf"
status=0; "$qv5pdf" "$out/missing.prt" -o "$out/keep.pdf" 2>/dev/null || status=$?
[ "$status" = 1 ] || { echo "missing stream: status $status"; exit 1; }
status=0; "$qv5pdf" --paper legal -o "$out/keep.pdf" 2>/dev/null </dev/null || status=$?
[ "$status" = 2 ] || { echo "wrong option: status $status"; exit 1; }
cmp -s "$out/feb.pdf" "$out/keep.pdf" || { echo "the PDF was touched"; exit 1; }

# quorvel printing through the port into PDFs, one a print job: two months,
# the week (F7), the day (F8) and the year on one page.
mkdir -p "$E2E_DIR/data" "$out/jobs"
cp "$QV_SHARE"/*.PD5 "$QV_SHARE/calhelp.ch5" "$QV_SHARE/demo/calevent.qv5" "$E2E_DIR/data/"
export QUORV5_LPT1="|'$qv5pdf' -o '$out/jobs/'\$(date +%s%N).pdf"
jobs=0
# printed <count>: waits until that many jobs have written their PDF.
printed() {
  local i
  for i in $(seq 1 300); do
    [ "$(ls "$out/jobs" | grep -c '\.pdf$')" -ge "$1" ] && return 0
    sleep 0.1
  done
  echo "job $1 was not printed"; screen; exit 1
}
start_pane "faketime '2026-03-02 08:00:00' '$QV_BIN/quorvel_program/quorvel'"
leave_setup
wait_for "Hit any key"
keys x
wait_for "March 2,2026"
keys 7
wait_for "Printer,Console,Disk?"
keys p Enter
wait_for "Enter month and year: [Mar26"
keys Delete Delete Delete Delete Delete "3/26-4/26" Enter
printed 1
keys F7
printed 2
keys F8
printed 3
keys 7
wait_for "Printer,Console,Disk?"
keys p Enter
wait_for "Enter month and year: [Mar26"
keys Delete Delete Delete Delete Delete "*26" Enter
wait_for "Year or Month per page"
keys Enter
printed 4
keys 9
[ "$(wait_exit)" = 0 ] || exit 1
job() { ls "$out/jobs"/*.pdf | sort | sed -n "$1p"; }
[ "$(pages "$(job 1)")" = 2 ] || { echo "two month pages expected"; exit 1; }
text=$(pdf_text "$(job 1)")
expect_line "$text" "March 2026"
expect_line "$text" "April 2026"
expect_line "$(pdf_text "$(job 2)")" "Weekly Calendar for March 2 - 8, 2026"
expect_line "$(pdf_text "$(job 3)")" "Monday, March 2, 2026"
text=$(pdf_text "$(job 4)")
expect_line "$text" "January 2026 February 2026"
expect_line "$text" "November 2026 December 2026"
for n in 2 3 4; do [ "$(pages "$(job $n)")" = 1 ] || { echo "job $n: one page expected"; exit 1; }; done

# No QUORV5_LPT1 and lp with a default destination: the port prints the PDF
# through lp (here a stand-in that keeps what it receives).
unset QUORV5_LPT1
mkdir -p "$E2E_DIR/bin"
ln -s "$qv5pdf" "$E2E_DIR/bin/qv5pdf"
printf '#!/bin/sh\necho "system default destination: office"\n' > "$E2E_DIR/bin/lpstat"
printf '#!/bin/sh\ncat > "%s/lp-job.pdf"\n' "$out" > "$E2E_DIR/bin/lp"
chmod +x "$E2E_DIR/bin/lpstat" "$E2E_DIR/bin/lp"
rm -f "$E2E_DIR/status"
tmux -L "$E2E_SOCKET" kill-server
PATH="$E2E_DIR/bin:$PATH" start_pane "faketime '2026-03-02 08:00:00' '$QV_BIN/quorvel_program/quorvel'"
wait_for "Hit any key"
keys x
wait_for "March 2,2026"
keys F8
for i in $(seq 1 300); do [ -s "$out/lp-job.pdf" ] && break; sleep 0.1; done
keys 9
[ "$(wait_exit)" = 0 ] || exit 1
expect_line "$(pdf_text "$out/lp-job.pdf")" "Monday, March 2, 2026"
echo ok
