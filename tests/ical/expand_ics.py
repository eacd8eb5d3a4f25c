"""Expands an iCalendar file with icalendar and recurring_ical_events, a reader
independent of qv5ics, and prints one line "UID YYYY-MM-DD" per occurrence
that starts from FIRST to LAST (both YYYY-MM-DD), sorted.

    /usr/bin/python3 expand_ics.py FILE.ics FIRST LAST
"""
import datetime
import sys

import icalendar
import recurring_ical_events


def day(text):
    return datetime.date.fromisoformat(text)


def main():
    path, first, last = sys.argv[1], day(sys.argv[2]), day(sys.argv[3])
    with open(path, "rb") as stream:
        calendar = icalendar.Calendar.from_ical(stream.read())
    # A wider span, so that events running into it are not mistaken for it.
    span_start = first - datetime.timedelta(days=3)
    span_stop = last + datetime.timedelta(days=3)
    lines = []
    for event in recurring_ical_events.of(calendar).between(span_start, span_stop):
        start = event["DTSTART"].dt
        if isinstance(start, datetime.datetime):
            start = start.date()
        if first <= start <= last:
            lines.append("%s %s" % (event["UID"], start.isoformat()))
    for line in sorted(lines):
        print(line)


if __name__ == "__main__":
    main()
