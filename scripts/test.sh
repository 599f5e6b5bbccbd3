#!/usr/bin/env bash
# Sets up, builds and runs every test: once plainly, once under AddressSanitizer and
# UndefinedBehaviorSanitizer; packages the tested build and runs the unpacked package on the
# samples; cross-builds the core for Windows and runs its tests under Wine. The ctest runs have a
# throwaway PostgreSQL server of their own (scripts/with-postgres.sh), for the archive's tests on
# PostgreSQL. Fails on the first failing step.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

echo "== formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

echo "== build and test"
scripts/build.sh build/test
scripts/with-postgres.sh ctest --test-dir build/test --output-on-failure -j2

echo "== Debian package of the tested build"
scripts/package.sh build/test
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg -x build/test/package/quolar-viewer_*.deb "$unpacked"
viewer="$unpacked/usr/bin/quolar-viewer"
version="$(sed -n 's/^project(QuolarViewer VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
[ "$("$viewer" --version)" = "quolar-viewer $version" ]
grep -qF -- "--dump-json" <<<"$("$viewer" --help)"
json="$("$viewer" --dump-json samples/pass_rt.log)"
for expected in '"realtime_count": 300' '"wod_count": 200' '"hrd_count": 240' \
  '"QUOLAR-1"' '"direction": "rtl"'; do
  grep -qF "$expected" <<<"$json" || {
    echo "the unpacked viewer's --dump-json lacks $expected"
    exit 1
  }
done
echo "the unpacked viewer $version read the samples"

echo "== Windows core under Wine"
scripts/windows-core.sh

echo "== fuzzing, 30 s a target"
scripts/fuzz.sh 30

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
BUILD_TYPE=Debug scripts/build.sh build/sanitize -DQUOLAR_SANITIZE=ON -DQUOLAR_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  scripts/with-postgres.sh ctest --test-dir build/sanitize --output-on-failure -j2
