#!/bin/sh
# The Windows installer under Wine, in a fresh prefix of its own and an X
# server of its own (Xvfb): a silent install puts Scrynex, its Start menu
# entry, the .umod association and the uninstaller's entry in place; the
# association opens an archive in the installed program (install_driver.exe
# through the system's open action), whose caption names the archive;
# closing writes the per-user settings file and nothing beside the program;
# a silent uninstall leaves no file of the installer's and no registry entry
# of its association or its uninstaller, but keeps the user's settings.
#   install-check.sh BUILD_WIN_DIR
# The installer is BUILD_WIN_DIR/packages/scrynex-*-win64.exe (cpack).
set -eu
build=$(cd "$1" && pwd)
set -- "$build"/packages/scrynex-*-win64.exe
installer=$1
driver=$build/tests/windows/install_driver.exe
[ -f "$installer" ] || { echo "$0: no installer in $build/packages" >&2; exit 1; }
[ -f "$driver" ] || { echo "$0: $driver is not built" >&2; exit 1; }

work=$build/install-check
rm -rf "$work"
mkdir -p "$work/archive"
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# shellcheck source=cmake/x-display.sh
. "$(dirname "$0")/../../cmake/x-display.sh"
fail() { echo "FAIL: $*"; exit 1; }
ok() { echo "ok: $*"; }
reg_has() { wine reg query "$1" >/dev/null 2>&1; }

xvfb=
trap 'wineserver -k >/dev/null 2>&1 || true; kill ${xvfb:-} 2>/dev/null || true' EXIT INT TERM
start_xvfb "$work/xvfb" "$work/xvfb.log"

wineboot -i >/dev/null 2>&1
wineserver -w
drive_c=$WINEPREFIX/drive_c
program_dir="$drive_c/Program Files/Scrynex"
classes='HKLM\Software\Classes'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Scrynex'

# Silent install.
timeout 300 wine "$(winpath "$installer")" /S
wineserver -w
[ -f "$program_dir/scrynex.exe" ] || fail "scrynex.exe is not in Program Files\\Scrynex"
installed=$(cd "$program_dir" && ls -A)
ok "installed into Program Files\\Scrynex:" $installed
[ -n "$(find "$drive_c" -name Scrynex.lnk -path '*Start Menu*')" ] || fail "no Start menu entry"
ok "a Start menu entry"
wine reg query "$classes\\.umod" /ve 2>/dev/null | grep -q 'Scrynex\.umod' ||
    fail ".umod is not associated with Scrynex.umod"
wine reg query "$classes\\Scrynex.umod\\shell\\open\\command" /ve 2>/dev/null |
    grep -q 'Program Files\\Scrynex\\scrynex.exe" "%1"' || fail "Scrynex.umod does not open with Scrynex"
wine reg query "$classes\\Scrynex.umod\\DefaultIcon" /ve 2>/dev/null | grep -q 'scrynex.exe,0' ||
    fail "Scrynex.umod has not the program's icon"
ok ".umod opens with the installed Scrynex and shows its icon"
wine reg query "$uninstall_key" /v UninstallString 2>/dev/null | grep -q 'Uninstall.exe' ||
    fail "no uninstaller in the list of programs"
ok "the uninstaller is in the system's list of programs"

# The association opens an archive; closing saves the settings per user.
status=0
timeout 120 wine "$driver" "$(winpath "$work/archive/sample.umod")" >"$work/driver.log" 2>&1 ||
    status=$?
cat "$work/driver.log"
[ "$status" -eq 0 ] && tail -n 1 "$work/driver.log" | grep -q '^PASS' ||
    fail "install_driver.exe"
wineserver -w
settings=$(find "$drive_c/users" -path '*/AppData/Roaming/Scrynex/scrynex.ini')
[ -n "$settings" ] && grep -q '^Lang=German' "$settings" ||
    fail "closing wrote no per-user settings file"
ok "closing wrote ${settings#"$drive_c"/}"
[ "$(cd "$program_dir" && ls -A)" = "$installed" ] || fail "a file was written beside the program"
ok "nothing was written beside the installed program"

# Silent uninstall; the uninstaller runs from a copy of itself, so wait for
# every program of the prefix.
timeout 300 wine "C:\\Program Files\\Scrynex\\Uninstall.exe" /S
wineserver -w
[ ! -e "$program_dir" ] || fail "left in Program Files\\Scrynex:" "$(ls -A "$program_dir")"
left=$(find "$drive_c" -path '*Start Menu*' -name 'Scrynex*')
[ -z "$left" ] || fail "left in the Start menu: $left"
for key in "$classes\\.umod" "$classes\\Scrynex.umod" "$uninstall_key" \
    'HKLM\Software\umod tools project'; do
    ! reg_has "$key" || fail "registry key $key is left"
done
ok "uninstalled: no file of the installer's, no association, no uninstaller entry"
[ -f "$settings" ] || fail "the uninstaller removed the user's settings"
ok "the user's settings are kept"
echo PASS
