#!/bin/sh
# makensis making a 64-bit installer: Debian's makensis targets x86 unless
# told otherwise, and CPack hands it no option with a blank in it.
exec makensis -X"Target amd64-unicode" "$@"
