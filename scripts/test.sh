#!/usr/bin/env bash
# Sets up, builds and runs every test: once plainly, once under AddressSanitizer and
# UndefinedBehaviorSanitizer. Fails on the first failing step.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

echo "== formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

echo "== build and test"
scripts/build.sh build/test
ctest --test-dir build/test --output-on-failure -j2

echo "== fuzzing, 30 s a target"
scripts/fuzz.sh 30

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
BUILD_TYPE=Debug scripts/build.sh build/sanitize -DQUOLAR_SANITIZE=ON -DQUOLAR_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j2
