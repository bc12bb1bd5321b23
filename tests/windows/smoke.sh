#!/bin/sh
# Runs smoke_driver.exe against scrynex.exe under Wine, in an X server of its
# own (Xvfb on a free display), so the test needs no desktop and runs beside
# the others. The programs run in a Wine desktop window, which draws the
# window frames and captions that a window manager would.
#   smoke.sh DRIVER_EXE SCRYNEX_EXE WORK_DIR SHOT_PNG WINE...
# WINE... is the command that runs a Windows program (the build's emulator).
set -eu
driver=$1 scrynex=$2 work=$3 shot=$4
shift 4

# shellcheck source=cmake/x-display.sh
. "$(dirname "$0")/../../cmake/x-display.sh"

rm -rf "$work"
mkdir -p "$work" "$(dirname "$shot")"
rm -f "$shot"

xvfb=
trap 'kill ${xvfb:-} 2>/dev/null || true' EXIT INT TERM
start_xvfb "$work/xvfb" "$work/xvfb.log"

# The desktop does not pass on the driver's exit status; its last line does.
log=$work/driver.log
status=0
timeout 180 "$@" explorer /desktop=scrynex-smoke,1024x768 "$driver" "$(winpath "$scrynex")" \
    "$(winpath "$work/run")" "$(winpath "$shot")" >"$log" 2>&1 || status=$?
cat "$log"
[ "$status" -eq 0 ] || exit "$status"
tail -n 1 "$log" | grep -q '^PASS' || exit 1
