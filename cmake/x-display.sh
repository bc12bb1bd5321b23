# shellcheck shell=sh
# Sourced by the scripts that run Windows programs under Wine in an X server
# of their own (tests/windows/, tests/win32/wine-desktop.sh, bench/).

# winpath PATH: a Linux path as Wine sees it (drive Z: is the root folder).
# shellcheck disable=SC1003
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

# start_xvfb BASE LOG: starts Xvfb on a free display, its output to LOG,
# learning the display's number through the pipe BASE.display; sets xvfb to
# its process id and exports DISPLAY. The caller's trap kills $xvfb.
start_xvfb() {
    mkfifo "$1.display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1.display" >"$2" 2>&1 &
    # shellcheck disable=SC2034
    xvfb=$!
    read -r display <"$1.display"
    rm -f "$1.display"
    [ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$display"
}
