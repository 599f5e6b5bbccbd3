#!/usr/bin/env bash
# Builds everything with ThreadSanitizer into build/tsan and runs the tests there: the plain C++
# libraries' tests (telemetry, config, channels, the archive on SQLite and PostgreSQL, the sample
# generator) with no suppression at all, then the window's and the program's tests with
# tests/tsan.supp, which names only where Qt hands work from one thread to another in code
# ThreadSanitizer cannot see into. Fails on the first report. Run by hand: it takes longer than
# the rest of the test command. Extra arguments go to CMake.
#
#   bash scripts/tsan.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

plain="halt_on_error=1:second_deadlock_stack=1"
# Qt and glib are not built with ThreadSanitizer: what they copy and free inside themselves is
# not checked (ignore_noninstrumented_modules), and the suppressions name Qt's hand-offs.
qt="$plain:ignore_noninstrumented_modules=1:suppressions=$PWD/tests/tsan.supp:print_suppressions=0"

# The build runs the viewer to render the manual's pictures and the icons.
TSAN_OPTIONS="$qt" QT_QPA_PLATFORM=offscreen BUILD_TYPE=RelWithDebInfo \
  scripts/build.sh build/tsan -DQUOLAR_THREAD_SANITIZE=ON -DQUOLAR_BENCHMARKS=OFF "$@"

run() {
  scripts/with-postgres.sh ctest --test-dir "build/tsan/tests/$1" --output-on-failure -j2
}

echo "== core tests under ThreadSanitizer, no suppressions"
for folder in telemetry config channels archive tools; do
  TSAN_OPTIONS="$plain" run "$folder"
done

echo "== window and program tests under ThreadSanitizer, Qt's hand-offs suppressed"
for folder in viewer app; do
  TSAN_OPTIONS="$qt" QT_QPA_PLATFORM=offscreen run "$folder"
done
echo "no data race reported"
