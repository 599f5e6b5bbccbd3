#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs each for the given number of seconds (default 30) from the seed corpus in fuzz/corpus.
# Fails on the first finding; the input that found it is left in build/fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
scripts/setup.sh
CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOLAR_FUZZ=ON >/dev/null
cmake --build build/fuzz
mkdir -p build/fuzz/findings
for target in RealtimeReader OrbitReader LogFollower FitterDecoder Configuration Limits \
    NumericValue SnapshotName Channels ArchiveImport; do
  work="$(mktemp -d)"  # new inputs found in this run; the seeds stay as they are
  echo "== fuzz_${target} for ${seconds} s"
  if ! build/fuzz/fuzz/fuzz_${target} -max_total_time="$seconds" -max_len=65536 -timeout=20 \
      -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix=build/fuzz/findings/ \
      "$work" "fuzz/corpus/${target}" 2>build/fuzz/fuzz_${target}.log; then
    tail -40 build/fuzz/fuzz_${target}.log
    rm -rf "$work"
    echo "fuzz_${target} found a fault; its input is in build/fuzz/findings/"
    exit 1
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" build/fuzz/fuzz_${target}.log | tr '\n' ' '
  echo
  rm -rf "$work"
done
