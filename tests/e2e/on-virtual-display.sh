#!/bin/sh
# Runs a command on a virtual X server of its own, then stops the server.
#   usage: on-virtual-display.sh WIDTHxHEIGHT COMMAND [ARGUMENTS...]
# The tests that open windows start at the same time under a parallel test run. `xvfb-run -a`
# picks its display by looking for a free lock file, and two runs that look at once can take the
# same number (one then fails to connect). Here the server chooses a free display itself and
# writes its number once it is ready (-displayfd), so the command always gets its own.
set -u
size=$1
shift
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
server=$!
waited=0
until [ -s "$number_file" ]; do
  if ! kill -0 "$server" 2>/dev/null || [ "$waited" -gt 300 ]; then
    echo "on-virtual-display: Xvfb did not start" >&2
    kill "$server" 2>/dev/null
    rm -f "$number_file"
    exit 1
  fi
  sleep 0.1
  waited=$((waited + 1))
done
DISPLAY=":$(head -1 "$number_file")" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -f "$number_file"
exit "$status"
