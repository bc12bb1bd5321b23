#!/bin/sh
# Installs, with apt-get, whatever building and checking the Debian packages
# needs (scripts/ci-packages.sh) and is missing.
set -eu
exec "$(dirname "$0")/install-deps.sh" dpkg-dev file gzip man-db shared-mime-info \
  desktop-file-utils xdg-utils libfile-mimeinfo-perl xvfb xauth xdotool lintian appstream
