"""Expands an iCalendar file with icalendar and recurring_ical_events, a reader
independent of qv5ics, and prints one line per occurrence that starts from
FIRST to LAST (both YYYY-MM-DD), sorted:

    /usr/bin/python3 expand_ics.py FILE.ics FIRST LAST            "UID YYYY-MM-DD"
    /usr/bin/python3 expand_ics.py --local FILE.ics FIRST LAST    "SUMMARY<TAB>YYYY-MM-DD HH:MM"

--local gives the start in the zone of TZ (a floating time as written; an
all-day event, or one at midnight, without a time) and leaves out cancelled
occurrences.
"""
import datetime
import sys

import icalendar
import recurring_ical_events


def day(text):
    return datetime.date.fromisoformat(text)


def local_start(start):
    """The start's date and time of day in TZ; no time for a whole day or midnight."""
    if not isinstance(start, datetime.datetime):
        return start, None
    if start.tzinfo is not None:
        start = start.astimezone().replace(tzinfo=None)
    if start.hour == 0 and start.minute == 0:
        return start.date(), None
    return start.date(), start.strftime("%H:%M")


def main():
    arguments = sys.argv[1:]
    local = arguments[0] == "--local"
    if local:
        arguments = arguments[1:]
    path, first, last = arguments[0], day(arguments[1]), day(arguments[2])
    with open(path, "rb") as stream:
        calendar = icalendar.Calendar.from_ical(stream.read())
    # A wider span, so that events running into it are not mistaken for it.
    span_start = first - datetime.timedelta(days=3)
    span_stop = last + datetime.timedelta(days=3)
    lines = []
    for event in recurring_ical_events.of(calendar).between(span_start, span_stop):
        if local and str(event.get("STATUS", "")).upper() == "CANCELLED":
            continue  # a cancelled occurrence takes place on no day
        start, time = local_start(event["DTSTART"].dt)
        if not first <= start <= last:
            continue
        if local:
            when = start.isoformat() + ("" if time is None else " " + time)
            lines.append("%s\t%s" % (event.get("SUMMARY", ""), when))
        else:
            lines.append("%s %s" % (event["UID"], start.isoformat()))
    for line in sorted(lines):
        print(line)


if __name__ == "__main__":
    main()
