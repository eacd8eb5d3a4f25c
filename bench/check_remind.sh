#!/bin/bash
# Checks that the remind script written beside an events file says the same
# as the events file: for dates at month ends, leap days, Easter and year
# ends, the events Quorvel lists on the day and ahead are those remind shows.
# Events remind cannot express (grids of every n workdays) are left out.
#
#   bench/check_remind.sh BUILD_DIR [COUNT] [SEED]
set -euo pipefail
bin=${1:?build directory with -DQV_BENCH=ON}/bench
count=${2:-2000}
seed=${3:-1}
dir=$(mktemp -d /tmp/qv-remind-XXXXXX)
trap 'rm -rf "$dir"' EXIT

dates="2025-12-31 2026-01-01 2026-01-31 2026-02-28 2026-03-01 2026-03-15 2026-03-31
       2026-04-02 2026-04-03 2026-04-05 2026-04-06 2026-05-14 2026-05-29 2026-05-31
       2026-06-30 2026-10-31 2026-11-02 2026-12-24 2026-12-31 2027-01-01 2027-02-28
       2027-03-28 2028-02-28 2028-02-29 2028-03-01"
status=0
for warning in 0 99; do
  "$bin/qv_make_events" --count "$count" --dir "$dir" --no-reschedules --early-warning "$warning" --seed "$seed"
  for date in $dates; do
    ours=$("$bin/qv_today_report" --lists "$dir" "$date" | sed 's/^[^:]*: //' | grep -v '^Rota ' | sort -u || true)
    theirs=$(remind -q "$dir/events.rem" "$date" | tail -n +2 | grep -v '^$' | grep -v '^Rota ' | sort -u || true)
    if [ "$ours" != "$theirs" ]; then
      echo "early warning $warning, $date: Quorvel (<) and remind (>) differ"
      diff <(echo "$ours") <(echo "$theirs") | head -20 || true
      status=1
    fi
  done
done
[ $status = 0 ] && echo "remind agrees on every date"
exit $status
