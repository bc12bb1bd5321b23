#!/usr/bin/env bash
# Drives xtrova's bash completion as bash does on Tab: COMP_WORDS and
# COMP_CWORD describe the command line, the last word is the one being
# completed, and the completion function fills COMPREPLY.
#
# usage: completion_test.sh CASE COMPLETION_FILE XTROVA_DIR SAMPLE BLANKS
set -u
case_name=$1
completion=$2
PATH=$3:$PATH
sample=$4
blanks=$5

# shellcheck source=/dev/null
source "$completion"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export HOME=$work
failures=0

# on WORD...: completes the last WORD of the command line WORD...
on() {
    line=("$@")
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _xtrova xtrova "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
}

# want WORD...: the replies, in any order, are exactly WORD...
want() {
    compare "$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort)" "$@"
}

# want_typed NAME...: the replies, read back by the shell as it reads the
# inserted text, are exactly NAME... (stored names come back quoted).
want_typed() {
    local reply value typed=()
    for reply in "${COMPREPLY[@]}"; do
        eval "value=$reply"
        typed+=("$value")
    done
    compare "$(printf '%s\n' "${typed[@]}" | LC_ALL=C sort)" "$@"
}

compare() {
    local got=$1 expected
    shift
    expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
    if [[ $got != "$expected" ]]; then
        printf 'FAIL on: %s\n  got:      %s\n  expected: %s\n' "$(printf '%q ' "${line[@]}")" \
            "${got//$'\n'/ | }" "${expected//$'\n'/ | }"
        failures=$((failures + 1))
    fi
}

case $case_name in
registered)
    registration=$(complete -p xtrova)
    [[ $registration == "complete -F _xtrova xtrova" ]] || { echo "FAIL: $registration"; failures=1; }
    ;;
first_word)
    on xtrova '';                 want -w -- '-?' l e
    on xtrova l;                  want l
    on xtrova -w out '';          want -w -- '-?' l e
    on xtrova -- '';              want l e
    on xtrova -w- out '';         want l e
    ;;
options_only)
    on xtrova -;                  want -w -- '-?'
    on xtrova --;                 want --
    on xtrova -w out -;           want -w -- '-?'
    on xtrova l -;                want -w -- '-?'
    on xtrova e "$sample" -;      want -w -- '-?'
    on xtrova -- e "$sample" -;   want
    ;;
after_command)
    mkdir sub 'a dir'
    touch a.umod B.UMOD 'with space.umod' notes.txt umod sub/in.umod
    on xtrova l '';               want a.umod B.UMOD 'with space.umod' sub 'a dir'
    on xtrova -w out e '';        want a.umod B.UMOD 'with space.umod' sub 'a dir'
    on xtrova -- e w;             want 'with space.umod'
    on xtrova e sub/;             want sub/in.umod
    on xtrova e n;                want
    ;;
after_w)
    mkdir d1 'd 2' other
    touch dfile.umod
    on xtrova -w '';              want d1 'd 2' other
    on xtrova -w d;               want d1 'd 2'
    on xtrova e "$sample" -w d;   want d1 'd 2'
    on xtrova -w- d;              want d1 'd 2'
    ;;
stored_names)
    all=(Readme.txt System/Sample.ini System/Sample.int $'Maps/D\xFCne.txt'
         $'Textures/\xC4rger/\xDC''bersicht.txt' Help/Empty.txt)
    on xtrova e "$sample" '';                 want_typed "${all[@]}"
    on xtrova e "$sample" System/;            want_typed System/Sample.ini System/Sample.int
    on xtrova -w out e "$sample" Readme.txt R; want_typed Readme.txt
    mkdir 'my dir'
    cp "$sample" 'my dir/s a.umod'
    cp "$sample" "$HOME/home.umod"
    on xtrova e 'my\ dir/s\ a.umod' H;        want_typed Help/Empty.txt
    on xtrova e "'my dir/s a.umod'" H;        want_typed Help/Empty.txt
    on xtrova e '~/home.umod' H;              want_typed Help/Empty.txt
    on xtrova e '$(touch ran)' '';            want_typed
    [[ -e ran ]] && { echo "FAIL: a word was run"; failures=$((failures + 1)); }
    ;;
blank_names)
    on xtrova e "$blanks" '';                 want_typed 'Read Me.txt' 'Maps/Two  Words.txt' ' Lead.txt' Maps/Plain.txt $'Esc\e.txt'
    on xtrova e "$blanks" E;                  want_typed $'Esc\e.txt'
    on xtrova e "$blanks" 'Read\ M';          want_typed 'Read Me.txt'
    on xtrova e "$blanks" 'Maps/T';           want_typed 'Maps/Two  Words.txt'
    on xtrova e "$blanks" '\ ';               want_typed ' Lead.txt'
    ;;
list_offers_none)
    on xtrova l "$sample" '';                 want
    on xtrova e missing.umod '';              want
    printf 'not an archive' >bad.umod
    on xtrova e bad.umod '' 2>stderr;         want
    [[ -s stderr ]] && { echo "FAIL: completion wrote to standard error"; failures=$((failures + 1)); }
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
exit $((failures > 0))
