#!/usr/bin/env bash
# Runs the settings-file tests once more as an unprivileged user. As root
# every folder can be written, so the tests about read-only folders and the
# per-user copy of an installed program's settings skip themselves; here
# they must really run: the script fails when any test fails, is skipped or
# none ran.
#
# Usage: tests/run-unprivileged.sh BUILD_DIR
#
# Run as root, it switches to uid/gid 65534 (nobody) with setpriv. The test
# program is copied to a fresh folder under /tmp that this user can reach,
# since the build tree may lie where only its owner can enter; that user
# gets a scratch HOME, XDG_CONFIG_HOME and TMPDIR of its own there. Run as
# any other user, the tests run as that user with the same scratch folders.
set -euo pipefail
# shellcheck source=tests/unprivileged-verdict.sh
source "$(dirname "$0")/unprivileged-verdict.sh"

build=${1:?usage: $0 BUILD_DIR}
test_program=$build/tests/platform/ini_test
if [[ ! -x $test_program ]]; then
    echo "$0: $test_program is not built" >&2
    exit 1
fi

scratch=$(mktemp -d /tmp/settings-tests.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin" "$scratch/home" "$scratch/config" "$scratch/tmp"
cp "$test_program" "$scratch/bin/ini_test"
chmod 755 "$scratch" "$scratch/bin" "$scratch/bin/ini_test"

# The sanitizer settings pass through; a leak suppressions file is copied
# next to the program, where the user can read it.
sanitizer_env=()
for var in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    value=${!var-}
    [[ -n $value ]] || continue
    if [[ $var == LSAN_OPTIONS && $value =~ suppressions=([^:]*) ]]; then
        cp "${BASH_REMATCH[1]}" "$scratch/bin/lsan.supp"
        chmod 644 "$scratch/bin/lsan.supp"
        value=${value/"${BASH_REMATCH[0]}"/suppressions=$scratch/bin/lsan.supp}
    fi
    sanitizer_env+=("$var=$value")
done

as_user=()
if [[ $(id -u) -eq 0 ]]; then
    chown 65534:65534 "$scratch/home" "$scratch/config" "$scratch/tmp"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

log=$scratch/output.txt
status=0
(cd "$scratch/tmp" &&
    "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$scratch/home" \
        XDG_CONFIG_HOME="$scratch/config" TMPDIR="$scratch/tmp/" "${sanitizer_env[@]}" \
        "$scratch/bin/ini_test" --gtest_color=no) >"$log" 2>&1 || status=$?
cat "$log"

unprivileged_verdict "$0" "$log" "$status" "settings tests"
