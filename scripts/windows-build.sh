#!/bin/sh
# The Windows build: cross-compiles Scrynex and the tests that need no window
# with mingw-w64 into build-win/ (the program is build-win/browser/scrynex.exe)
# and runs those tests under Wine, in a Wine prefix made inside build-win/;
# then runs the settings tests once more as an unprivileged user, in a Wine
# prefix of that user's own; then makes the installer and the zip
# (build-win/packages) and checks the installer under Wine.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine wine64 googletest nsis
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
cmake --build build-win -j"$(nproc)"
ctest --test-dir build-win -j"$(nproc)" --output-on-failure
tests/windows/run-unprivileged.sh build-win
# The installer and the portable zip, and the installer's check under Wine.
cpack --config build-win/CPackConfig.cmake -B build-win/packages
tests/windows/install-check.sh build-win
