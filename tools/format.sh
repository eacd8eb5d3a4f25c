#!/usr/bin/env bash
# Formats every tracked C++ file with the checked-in .clang-format; with
# --check changes nothing and lists the files that would change (status 1
# when there are any).
#
#   tools/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  differ=0
  for f in "${files[@]}"; do
    clang-format --style=file "$f" | cmp -s - "$f" || { echo "$f"; differ=1; }
  done
  exit $differ
fi
printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "${QV_JOBS:-$(nproc)}" clang-format --style=file -i
