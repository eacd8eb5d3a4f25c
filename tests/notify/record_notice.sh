#!/bin/sh
# The command the qv5notify tests give --exec: appends the notification (its
# title and text, the last two arguments) to the file named first, as
# qv5notify --stdout prints it.
log=$1
{
  printf '%s\n' "$2"
  printf '%s\n' "$3" | sed 's/^/  /'
} >> "$log"
