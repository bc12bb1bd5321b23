#!/bin/sh
# Installs, with apt-get, whatever the build and the tests need and is missing,
# together with any further packages named as arguments.
set -eu
packages="cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
qt6-base-dev fonts-liberation xvfb xauth $*"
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
