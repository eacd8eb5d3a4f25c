#!/usr/bin/env bash
# The picture tool on the demo data: the screen it draws is the one the keys
# lead to (the upcoming events), as a PNG of 80x25 cells of 12x24 dots.
#
#   screen_png_test.sh SCREEN_PNG SHARE_DIR
set -euo pipefail
screen_png=$1 share=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
cp "$share"/*.PD5 "$share/calhelp.ch5" "$share/demo/calevent.qv5" "$work/data/"
cd "$work"
text=$("$screen_png" --text --date 2026-12-07 --time 09:41 data out.png ' ' '<F2>')
grep -qF 'Upcoming events for the next 99 days' <<<"$text" || { echo "not the upcoming events:"; echo "$text"; exit 1; }
grep -qF 'Dec 08 [01] School nativity play' <<<"$text" || { echo "an event is missing:"; echo "$text"; exit 1; }
header=$(head -c 24 out.png | od -An -tx1 | tr -d ' \n')
[ "${header:0:16}" = 89504e470d0a1a0a ] || { echo "not a PNG"; exit 1; }
[ "${header:32:16}" = 000003c000000258 ] || { echo "not 960x600: ${header:32:16}"; exit 1; }
status=0
"$screen_png" data short.png ' ' 9 x 2>/dev/null || status=$?
[ "$status" = 1 ] || { echo "keys after the end: status $status"; exit 1; }
