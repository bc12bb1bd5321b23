#!/bin/sh
# Installs, with apt-get, whatever building and checking the Debian packages
# needs (scripts/ci-packages.sh) and is missing.
set -eu
packages="dpkg-dev file gzip man-db shared-mime-info desktop-file-utils xdg-utils
libfile-mimeinfo-perl xvfb xauth xdotool"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
done
if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
fi
