#!/usr/bin/env bash
# Builds the Debian packages from the build tree, installs them on this
# machine, checks them as a user meets them, then purges them and checks that
# none of their files is left.
#
# CAUTION: this installs and removes system packages. It needs root, installs
# what scripts/install-package-deps.sh finds missing (and leaves it), and
# installs, then purges, the packages xtrova and scrynex: an xtrova or scrynex
# package installed before is replaced and gone afterwards. Meant for CI or a
# throw-away machine; on a developer machine run it only knowing that.
#
# usage: scripts/ci-packages.sh [BUILD_DIR]   (default: build, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
nobody=65534

failures=0
step() { printf '\n== %s\n' "$*"; }
check() {  # check WHAT COMMAND...: runs COMMAND, counts a failure if it fails
    local what=$1
    shift
    if "$@"; then printf 'ok   %s\n' "$what"; else printf 'FAIL %s\n' "$what"; failures=$((failures + 1)); fi
}
die() { printf 'FAIL %s\n' "$*"; exit 1; }

[[ $(id -u) == 0 ]] || die "needs root (it installs and removes packages)"
./scripts/install-package-deps.sh

scratch=$(mktemp -d)
home=$(mktemp -d)  # the unprivileged user's HOME
installed=0
cleanup() {
    if ((installed)); then apt-get purge -y -qq xtrova scrynex >/dev/null 2>&1 || true; fi
    rm -rf "$scratch" "$home"
}
trap cleanup EXIT

step "build the packages"
rm -rf "$build/packages"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build/packages" >"$scratch/cpack.log" ||
    { cat "$scratch/cpack.log"; die "cpack"; }
xtrova_deb=$(echo "$build"/packages/xtrova_*.deb)
scrynex_deb=$(echo "$build"/packages/scrynex_*.deb)
[[ -f $xtrova_deb && -f $scrynex_deb ]] || die "expected xtrova_*.deb and scrynex_*.deb in $build/packages"

# Exactly these files and nothing else (no test, benchmark or fuzz program).
deb_files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ { print $6 }' | sort; }
metainfo=./usr/share/metainfo/org.example.umodtools.scrynex.metainfo.xml
check "xtrova package holds the program, manual page, completion, copyright and changelog" \
    diff <(deb_files "$xtrova_deb") <(printf '%s\n' ./usr/bin/xtrova \
        ./usr/share/bash-completion/completions/xtrova ./usr/share/man/man1/xtrova.1.gz \
        ./usr/share/doc/xtrova/copyright ./usr/share/doc/xtrova/changelog.gz | sort)
check "scrynex package holds the program, manual page, desktop entry, icon, MIME file, metainfo, copyright and changelog" \
    diff <(deb_files "$scrynex_deb") <(printf '%s\n' ./usr/bin/scrynex ./usr/share/applications/scrynex.desktop \
        ./usr/share/icons/hicolor/scalable/apps/scrynex.svg ./usr/share/mime/packages/scrynex.xml \
        ./usr/share/man/man1/scrynex.1.gz $metainfo \
        ./usr/share/doc/scrynex/copyright ./usr/share/doc/scrynex/changelog.gz | sort)
# Any error or warning is a finding.
check "lintian finds nothing in either package" \
    bash -c "out=\$(lintian --tag-display-limit 0 --allow-root '$xtrova_deb' '$scrynex_deb' 2>&1 | grep -v '^N:') || true; [[ -z \$out ]] || { printf '%s\n' \"\$out\"; false; }"
check "AppStream metainfo is valid" appstreamcli validate --no-net --pedantic \
    packaging/metainfo/org.example.umodtools.scrynex.metainfo.xml
check "the MIT licence is the package's licence" bash -c "grep -q '^License: Expat' packaging/debian/copyright && grep -q 'MIT License' LICENSE"
check "xtrova needs no Qt" bash -c "! dpkg-deb -f '$xtrova_deb' Depends | grep -qi qt"
check "scrynex depends on the Qt libraries" bash -c "dpkg-deb -f '$scrynex_deb' Depends | grep -q libqt6widgets6"
check "metadata names the project" bash -c "dpkg-deb -f '$xtrova_deb' Maintainer | grep -qx 'umod tools project <umodtools@example.org>'"
check "desktop entry is valid" desktop-file-validate browser/scrynex.desktop

step "install"
# Which of the packages' paths were there before, so that removal is
# measured against them.
for deb in "$xtrova_deb" "$scrynex_deb"; do
    dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | sed 's:/$::; /^$/d'
done | sort -u >"$scratch/paths"
while read -r p; do [[ -e $p ]] && echo "$p"; done <"$scratch/paths" >"$scratch/before"
installed=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$xtrova_deb" "$scrynex_deb" >"$scratch/install.log" ||
    { cat "$scratch/install.log"; die "apt-get install"; }

step "xtrova as installed"
cp "$build/sample.umod" "$scratch/some.umod"
check "xtrova -? prints the usage" bash -c 'usage=$(/usr/bin/xtrova "-?") && grep -q xtrova <<<"$usage"'
check "xtrova lists the sample" bash -c "/usr/bin/xtrova l '$scratch/some.umod' | grep -q Readme.txt"
check "man -w finds the manual page" bash -c 'man -aw xtrova | grep -qx /usr/share/man/man1/xtrova.1.gz'
check "the manual page renders" bash -c 'man -P cat xtrova 2>/dev/null | grep -q xtrova'
check "the completion is registered" \
    bash -c 'source /usr/share/bash-completion/completions/xtrova && complete -p xtrova | grep -q _xtrova'

check "scrynex's manual page renders" bash -c 'man -P cat scrynex 2>/dev/null | grep -q scrynex.ini'
check "the installed metainfo validates" appstreamcli validate --no-net "/$metainfo"

step "file type and default program"
check "xdg-mime query filetype" bash -c "[[ \$(xdg-mime query filetype '$scratch/some.umod') == application/x-umod ]]"
check "xdg-mime query default" bash -c '[[ $(xdg-mime query default application/x-umod) == scrynex.desktop ]]'

step "scrynex as an unprivileged user"
# A scratch HOME for user 65534; the program opens the archive named on its
# command line, the caption names it, and the window is closed through its
# own menu (first start is German: Datei, Beenden), which writes the settings.
cp "$build/sample.umod" "$home/sample.umod"
chown -R $nobody:$nobody "$home"
cat >"$home/drive.sh" <<'DRIVE'
set -u
scrynex "$HOME/sample.umod" &
pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name Scrynex | head -n 1)
[[ -n $win ]] || { echo "no window"; kill $pid; exit 1; }
xdotool getwindowname "$win" >"$HOME/caption"
xdotool windowfocus --sync "$win"
sleep 1
xdotool key --clearmodifiers alt+d
sleep 1
xdotool key b
for _ in $(seq 60); do kill -0 $pid 2>/dev/null || { wait $pid; exit; }; sleep 0.5; done
echo "still running after the menu's Beenden"
kill $pid
exit 1
DRIVE
check "scrynex starts and closes" setpriv --reuid=$nobody --regid=$nobody --clear-groups \
    env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="$home" \
    xvfb-run -a -s "-screen 0 1024x768x24" bash "$home/drive.sh"
echo "caption: $(cat "$home/caption" 2>/dev/null)"
check "the caption names the archive" grep -q 'sample\.umod' "$home/caption"
check "settings in the user's config folder" test -s "$home/.config/scrynex/scrynex.ini"
check "settings belong to the user" bash -c "[[ \$(stat -c %u '$home/.config/scrynex/scrynex.ini' 2>/dev/null) == $nobody ]]"
check "no settings beside the program" test ! -e /usr/bin/scrynex.ini

step "remove"
dpkg -L xtrova scrynex | sort -u >"$scratch/owned"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq xtrova scrynex >"$scratch/purge.log" ||
    { cat "$scratch/purge.log"; die "apt-get purge"; }
installed=0
left=$(while read -r p; do
    [[ -e $p ]] && ! grep -qxF "$p" "$scratch/before" && echo "$p"
done <"$scratch/owned" || true)
check "no file of the packages is left" test -z "$left"
[[ -z $left ]] || printf '  left: %s\n' $left
check "MIME type gone from the database" test ! -e /usr/share/mime/application/x-umod.xml
check "desktop entry gone from the cache" bash -c '! grep -qs scrynex.desktop /usr/share/applications/mimeinfo.cache'

echo
((failures == 0)) || die "$failures package check(s)"
echo "package checks passed"
