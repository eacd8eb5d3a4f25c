# quorvel /t on the demo events: into a file only the report is written,
# byte for byte as stored; on a terminal the whole report stays above the
# shell's next prompt after the program ends.
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_DIR/data"
cp "$QV_SHARE/demo/calevent.qv5" "$E2E_DIR/data/"
for day in 2026-03-02 2026-04-05 2026-12-31 2027-02-28; do
  ( cd "$E2E_DIR/data" && QUORV5="$E2E_DIR/data" faketime "$day 08:00:00" \
      "$QV_BIN/quorvel_program/quorvel" /t > "$E2E_DIR/report-$day.txt" </dev/null )
  if [ -n "${QV_UPDATE_EXPECTED:-}" ]; then
    cp "$E2E_DIR/report-$day.txt" "$QV_EXPECTED/report-$day.txt"
  else
    cmp "$QV_EXPECTED/report-$day.txt" "$E2E_DIR/report-$day.txt" ||
      { diff "$QV_EXPECTED/report-$day.txt" "$E2E_DIR/report-$day.txt"; exit 1; }
  fi
done

start_pane "faketime '2026-03-02 08:00:00' '$QV_BIN/quorvel_program/quorvel' /t"
wait_for "Press any key to continue"
keys x
[ "$(wait_exit)" = 0 ] || exit 1
wait_for "$E2E_PROMPT"
# The pane keeps no trailing blanks; $(...) drops the empty rows below.
expected=$(sed 's/ *$//' "$QV_EXPECTED/report-2026-03-02.txt"
           printf '\n\nPress any key to continue\n%s\n' "$E2E_PROMPT")
if [ "$(screen)" != "$expected" ]; then
  echo "the report did not stay above the prompt"
  diff <(echo "$expected") <(screen)
  exit 1
fi
echo ok
