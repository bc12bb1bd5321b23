#!/bin/sh
# Open time of the Windows build under Wine: scrynex.exe opens archives of
# 1, 20,000 and 200,000 entries (or the counts given as arguments), one after
# the other, through its open dialog while its window shows, in an X server
# of its own (Xvfb), in the Wine prefix of the Windows build. Prints each
# open: the wall time from the dialog's OK until the filled list has painted
# and the program's CPU time for it. The open dialog's closing is in both;
# the archive of one entry shows what it costs.
#   bench/wine_opentime.sh [COUNT...]
# Environment: BUILD (the Windows build folder, default build-win).
set -eu
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-win}
exe=$BUILD/browser/scrynex.exe
[ -f "$exe" ] || { echo "missing $exe (build the target scrynex in $BUILD)" >&2; exit 1; }
[ $# -gt 0 ] || set -- 1 20000 200000

mkdir -p "$BUILD/bench"
work=$(mktemp -d "$(realpath "$BUILD")/bench/opentime.XXXXXX")
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -Wall -Wextra -static -Itests/support -Itests/windows \
    bench/wine_opentime.cpp tests/support/umodwriter.cpp -o "$work/wine_opentime.exe"

# shellcheck source=cmake/x-display.sh
. cmake/x-display.sh
xvfb=
trap 'kill ${xvfb:-} 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM
start_xvfb "$work/xvfb" "$work/xvfb.log"
cr=$(printf '\r')
# The CPU time (user + system, seconds) of the program that the driver started.
cpu() {
  pid=$(pgrep -n -f "$(basename "$work").run.scrynex\.exe" || true)
  [ -z "$pid" ] || awk -v hz="$(getconf CLK_TCK)" '{ printf "%.2f", ($14 + $15) / hz }' "/proc/$pid/stat"
}
cmake/wine-run.sh "$(realpath "$BUILD")/wineprefix" "$work/wine_opentime.exe" \
    "$(winpath "$(realpath "$exe")")" "$(winpath "$work/run")" "$@" 2>/dev/null |
  while IFS= read -r line; do
    line=${line%"$cr"}  # read as it comes: a filter between would hold it back
    case $line in
    started) last=$(cpu) ;;
    *entries*)
      now=$(cpu)
      echo "$line  $(awk -v a="$last" -v b="$now" 'BEGIN { printf "%8.2f s CPU", b - a }')"
      last=$now ;;
    *) echo "$line" ;;
    esac
  done
