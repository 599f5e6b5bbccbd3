#!/bin/sh
# CMake's emulator for the Windows build: runs a cross-built program under Wine, for the tests and
# their listing. A test program prints as soon as it starts, so one that fails having printed
# nothing did not start at all. Wine now and then fails to start a program without a word (seen
# once in some twenty runs of the Windows step, each of about ninety programs, with the prefix made
# and settled first): such a program is said not to have started, on standard error and in the
# file $QUOLAR_WINE_STARTS names, and is started once more; a second failure stands.
output="$(mktemp)" || exit 1
for attempt in 1 2; do
  /usr/lib/wine/wine64 "$@" >"$output"
  status=$?
  if [ "$status" -eq 0 ] || [ -s "$output" ]; then break; fi
  said="wine-run: $1 did not start under Wine (exit status $status, attempt $attempt of 2)"
  echo "$said" >&2
  if [ -n "${QUOLAR_WINE_STARTS:-}" ]; then echo "$said" >>"$QUOLAR_WINE_STARTS"; fi
done
cat "$output"
rm -f "$output"
exit "$status"
