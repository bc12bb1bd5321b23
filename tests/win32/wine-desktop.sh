#!/bin/sh
# Runs a test program of the layer's windows under Wine in an X server of its
# own (Xvfb on a free display), inside a Wine desktop of its own, so that no
# other test's windows take its activation or focus and no desktop of an X
# server that has gone is used:
#   wine-desktop.sh WINE-RUN PREFIX PROGRAM.exe [ARG ...]
# WINE-RUN PREFIX is the build's emulator (cmake/wine-run.sh and its prefix).
# The desktop does not pass on the program's exit status, so a test run
# passes when GoogleTest's summary says so; listing the tests passes as is.
set -eu
wine_run=$1 prefix=$2
shift 2
log=$(mktemp "${TMPDIR:-/tmp}/win32-desktop.XXXXXX")
fifo=$log.display
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$fifo" "$log" "$log.err"' EXIT INT TERM
read -r display <"$fifo"
[ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
status=0
"$wine_run" "$prefix" explorer "/desktop=win32-test-$$,1024x768" "$@" >"$log" 2>"$log.err" ||
    status=$?
cat "$log"
cat "$log.err" >&2
[ "$status" -eq 0 ] || exit "$status"
case " $* " in
*" --gtest_list_tests "*) exit 0 ;;
esac
grep -q '^\[  PASSED  \]' "$log" && ! grep -q '^\[  FAILED  \]' "$log"
