#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demo data directory and
# starts quorvel in it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build" -j "$(nproc)"
demo="$top/demo"
mkdir -p "$demo"
# The shipped data files; the user's events and parameters are kept once made.
for f in "$top"/build/share/*; do
  [ -f "$f" ] && cp -f "$f" "$demo/"
done
if [ -d "$top/build/share/demo" ]; then
  for f in "$top"/build/share/demo/*; do
    [ -e "$demo/$(basename "$f")" ] || cp "$f" "$demo/"
  done
fi
cd "$demo"
export QUORV5="$demo"
exec "$top/build/quorvel_program/quorvel" "$@"
