#!/usr/bin/env bash
# Runs clang-tidy with the checked-in .clang-tidy over every source file of
# the tree that build-test/ compiles (tools/test.sh makes it), in parallel;
# prints the findings and fails when there are any.
#
#   tools/tidy.sh [build folder, default build-test]
#
# QV_JOBS sets the parallel runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-test}
jobs=${QV_JOBS:-$(nproc)}
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: run tools/test.sh first"; exit 1; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
# Only the tree's own files: not those the build generates.
run-clang-tidy -p "$build" -j "$jobs" -quiet "^$top/(?!build)[^/]+/.*\.cpp$" >"$log" 2>&1 || status=$?
findings=$(sed -E 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/.*: (warning|error):' | sort -u || true)
if [ -n "$findings" ] || [ "$status" != 0 ]; then
  printf '%s\n' "${findings:-$(tail -20 "$log")}" | sed "s|^$top/||"
  exit 1
fi
echo "clang-tidy: no findings"
