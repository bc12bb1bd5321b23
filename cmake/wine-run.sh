#!/bin/sh
# Runs a Windows program under Wine in a 64-bit prefix of the build tree:
#   wine-run.sh PREFIX PROGRAM.exe [ARG ...]
# The prefix is made on first use (wineboot -i); a lock lets tests that start
# at the same moment wait for one of them to make it. The user's own prefix
# (~/.wine) is never touched.
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
# No installer prompts for the .NET and HTML runtimes, which nothing here needs.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/.umod-ready" ]; then
    mkdir -p "$(dirname "$prefix")"
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -f "$prefix/.umod-ready" ]; then
        rm -rf "$prefix"
        wineboot -i >/dev/null 2>&1
        wineserver -w
        touch "$prefix/.umod-ready"
    fi
    exec 9>&-
fi
exec wine "$@"
