#!/bin/sh
# Runs a command on a display of its own: a fresh Xvfb that chooses a free display number itself
# (-displayfd) and says which when it is ready. The window's tests run side by side, and
# xvfb-run -a lets two of them pick the same number at once, so that one's server going away
# took the other's display with it. -noreset: by default the server starts over when its last
# client leaves, and a test that opens a second window meanwhile finds no display.
#   tests/with_display.sh WIDTHxHEIGHT COMMAND...
set -u
screen=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/ready"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/ready" 2>"$work/log" &
server=$!
read -r number <"$work/ready" || number=""
if [ -z "$number" ]; then
    echo "with_display.sh: Xvfb did not start:" >&2
    cat "$work/log" >&2
    exit 1
fi
DISPLAY=":$number" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
