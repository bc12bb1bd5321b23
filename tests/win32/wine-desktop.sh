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
# shellcheck source=cmake/x-display.sh
. "$(dirname "$0")/../../cmake/x-display.sh"
log=$(mktemp "${TMPDIR:-/tmp}/win32-desktop.XXXXXX")
xvfb=
trap 'kill ${xvfb:-} 2>/dev/null || true; rm -f "$log.display" "$log" "$log.err"' EXIT INT TERM
start_xvfb "$log" /dev/null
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
