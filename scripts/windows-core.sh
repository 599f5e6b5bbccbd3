#!/usr/bin/env bash
# Cross-builds the plain C++ core (telemetry/, config/) and its tests for 64-bit Windows with
# MinGW-w64, GoogleTest compiled from its source, and runs every test under Wine. Installs the
# cross-compiler, Wine and GoogleTest's source from Debian's packages when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh cmake ninja-build g++-mingw-w64-x86-64-posix wine64 googletest

# A Wine prefix of the build's own, without the Mono and Gecko installers' prompts.
export WINEPREFIX="$PWD/build/windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine
mkdir -p "$WINEPREFIX"
"$wine/wineserver" -p  # one server for every test, ended below
trap '"$wine/wineserver" -k 2>/dev/null || true' EXIT
# Its first start reports the 32-bit half that wine64 lacks; the prefix is made all the same.
"$wine/wine64" wineboot --init >/dev/null 2>&1 || [ -f "$WINEPREFIX/system.reg" ]

cmake -S . -B build/windows -G Ninja --no-warn-unused-cli \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DQUOLAR_CORE_ONLY=ON >/dev/null
cmake --build build/windows
ctest --test-dir build/windows --output-on-failure -j2
