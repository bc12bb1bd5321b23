# shellcheck shell=bash
# Sourced by the unprivileged test runs (tests/run-unprivileged.sh,
# tests/windows/run-unprivileged.sh): the verdict on a run's log.
#
# unprivileged_verdict SCRIPT LOG STATUS WHAT: fails (exit 1) when the tests
# failed, when any was skipped, or when none ran; says so otherwise. WHAT
# names the tests in the messages ("settings tests").
unprivileged_verdict() {
    local script=$1 log=$2 status=$3 what=$4
    if [[ $status -ne 0 ]]; then
        echo "$script: the $what failed as an unprivileged user" >&2
        exit 1
    fi
    if grep -q '^\[  SKIPPED \]' "$log"; then
        echo "$script: tests were skipped; as an unprivileged user every one must run" >&2
        exit 1
    fi
    if ! grep -Eq '^\[  PASSED  \] [1-9][0-9]* test' "$log"; then
        echo "$script: no test ran" >&2
        exit 1
    fi
    echo "$script: all $what ran and passed as an unprivileged user"
}
