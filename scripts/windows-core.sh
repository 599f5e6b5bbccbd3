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
# Make the prefix, or bring it up to date, and wait until every process this started has ended
# and the server has written the registry. wineboot returns while the prefix is still being set
# up (its services, the registry only in the server's memory); a program started then may fail
# to load, and the tests start two at a time. A server left by an earlier run goes first, or the
# wait would never end.
"$wine/wineserver" -k 2>/dev/null || true
"$wine/wineserver" -w
# Its first start reports the 32-bit half that wine64 lacks; the prefix is made all the same.
"$wine/wine64" wineboot --init >/dev/null 2>&1 || true
"$wine/wineserver" -w
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "windows-core: Wine did not make its prefix $WINEPREFIX" >&2
  exit 1
fi
# Then one server for every test, ended below, with Wine's own processes (services, devices)
# started now, their output going nowhere: started by a test, they would keep its output pipe
# open, and the test would seem not to end.
"$wine/wineserver" -p
trap '"$wine/wineserver" -k 2>/dev/null || true' EXIT
"$wine/wine64" wineboot --init >/dev/null 2>&1 || true

cmake -S . -B build/windows -G Ninja --no-warn-unused-cli \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DQUOLAR_CORE_ONLY=ON >/dev/null
cmake --build build/windows
# One program alone first, so that the tests find Wine's own processes running rather than
# start them two at once; a program that does not start stops the step here, saying so.
export QUOLAR_WINE_STARTS="$PWD/build/windows/wine-starts.log"
rm -f "$QUOLAR_WINE_STARTS"
cmake/wine-run.sh build/windows/bin/config_tests.exe --gtest_list_tests >/dev/null
status=0
ctest --test-dir build/windows --output-on-failure -j2 || status=$?
if [ -s "$QUOLAR_WINE_STARTS" ]; then
  echo "Wine did not start these test programs at the first attempt:"
  cat "$QUOLAR_WINE_STARTS"
fi
exit "$status"
