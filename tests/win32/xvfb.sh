#!/bin/sh
# Runs a command with an X server of its own (Xvfb on a free display), for
# the Win32 layer tests that make windows:  xvfb.sh COMMAND...
set -eu
fifo=$(mktemp -u "${TMPDIR:-/tmp}/win32-xvfb.XXXXXX")
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$fifo"' EXIT INT TERM
read -r display <"$fifo"
export DISPLAY=":$display"
status=0
"$@" || status=$?
exit "$status"
