#!/bin/sh
# Stands in for the user's browser in the tests (QUORELITE_URL_OPENER):
# appends one line per call to the file QUORELITE_URL_RECORD names, the
# number of arguments it was given and then each argument in brackets.
record=${QUORELITE_URL_RECORD:-/dev/null}
line="$#"
for argument in "$@"; do
  line="$line [$argument]"
done
printf '%s\n' "$line" >> "$record"
