#!/usr/bin/env bash
# Runs the Windows settings-file tests once more under Wine as an
# unprivileged user. Wine grants what the Unix permissions of the user it
# runs as grant, so as root every folder can be written and the tests of a
# program folder that takes no file skip themselves; here they must really
# run: the script fails when any test fails, is skipped or none ran.
#
# Usage: tests/windows/run-unprivileged.sh BUILD_WIN_DIR
#
# Run as root, it switches to uid/gid 65534 (nobody) with setpriv. The test
# program is copied to a fresh folder under /tmp that this user can reach;
# beside it lie the folders that user may not write (locked/empty with a
# program file, locked/shipped with a program file and a settings file),
# named to the tests by UMOD_LOCKED_FOLDER. The user gets a scratch HOME and
# a Wine prefix of its own there, made by wineboot as that user. Run as any
# other user, the tests run as that user with the same scratch folders.
set -euo pipefail
# shellcheck source=tests/unprivileged-verdict.sh
source "$(dirname "$0")/../unprivileged-verdict.sh"

build=${1:?usage: $0 BUILD_WIN_DIR}
test_program=$build/tests/platform/ini_test.exe
if [[ ! -f $test_program ]]; then
    echo "$0: $test_program is not built" >&2
    exit 1
fi

scratch=$(mktemp -d /tmp/win-settings-tests.XXXXXX)
as_user=()
if [[ $(id -u) -eq 0 ]]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
cleanup() {
    # The Wine server of the prefix is stopped before its folder goes.
    if [[ -d $scratch/prefix ]]; then
        "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$scratch/home" \
            WINEPREFIX="$scratch/prefix" wineserver -k >/dev/null 2>&1 || true
    fi
    chmod -R u+w "$scratch" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

mkdir -p "$scratch/bin" "$scratch/home" "$scratch/prefix" \
    "$scratch/locked/empty" "$scratch/locked/shipped"
cp "$test_program" "$scratch/bin/ini_test.exe"
: >"$scratch/locked/empty/scrynex.exe"
: >"$scratch/locked/shipped/scrynex.exe"
printf '[Main]\r\nPosX=1\r\nLang=German\r\n' >"$scratch/locked/shipped/scrynex.ini"
chmod 755 "$scratch" "$scratch/bin" "$scratch/bin/ini_test.exe" "$scratch/locked" \
    "$scratch/locked/empty" "$scratch/locked/shipped"
chmod 644 "$scratch/locked/empty/scrynex.exe" "$scratch/locked/shipped/scrynex.exe" \
    "$scratch/locked/shipped/scrynex.ini"
if [[ $(id -u) -eq 0 ]]; then
    chown 65534:65534 "$scratch/home" "$scratch/prefix"
else
    # The user's own folders are locked by their modes alone.
    chmod 555 "$scratch/locked/empty" "$scratch/locked/shipped"
    chmod 444 "$scratch/locked/shipped/scrynex.ini"
fi

locked_windows="Z:${scratch//\//\\}\\locked"
wine_env=(env -i PATH=/usr/bin:/bin HOME="$scratch/home" WINEPREFIX="$scratch/prefix"
    WINEARCH=win64 WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml="
    UMOD_LOCKED_FOLDER="$locked_windows")

log=$scratch/output.txt
status=0
(cd "$scratch/home" &&
    "${as_user[@]}" "${wine_env[@]}" wineboot -i >/dev/null 2>&1 &&
    "${as_user[@]}" "${wine_env[@]}" wineserver -w &&
    "${as_user[@]}" "${wine_env[@]}" wine "$scratch/bin/ini_test.exe" --gtest_color=no) \
    >"$log" 2>&1 || status=$?
cat "$log"

unprivileged_verdict "$0" "$log" "$status" "Windows settings tests"
