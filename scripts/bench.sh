#!/usr/bin/env bash
# Builds the benchmarks, writes a 50,000 x 3, a 1,000,000 x 3 and a 150,000 x 3 log set and 300 log
# sets of two stations (1,000,000 frame lines) with the sample generator into a temporary folder (a
# few minutes, about 950 MB, and the archive built from the stations' sets, about 440 MB), and
# prints every figure with its ratio. Extra arguments go to Google Benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_TYPE=Release scripts/build.sh build/bench -DQUOLAR_BENCHMARKS=ON
# The set's folder must not hold "rt": siblings are found by replacing it in the whole path.
while :; do
  set_folder="$(mktemp -d /tmp/quolar-bench.XXXXXX)"
  [[ "$set_folder" == *rt* ]] || break
  rmdir "$set_folder"
done
trap 'rm -rf "$set_folder"' EXIT
build/bench/bin/quolar-samplegen --out "$set_folder" --name pass \
  --frames 50000 --wod 50000 --hrd 50000 >/dev/null
export QUOLAR_BENCH_LOG="$set_folder/pass_rt.log"
mkdir "$set_folder/million"
build/bench/bin/quolar-samplegen --out "$set_folder/million" --name pass \
  --frames 1000000 --wod 1000000 --hrd 1000000 >/dev/null
export QUOLAR_BENCH_MILLION_LOG="$set_folder/million/pass_rt.log"
build/bench/bin/quolar-samplegen --out "$set_folder/dump" --name pass \
  --frames 150000 --wod 150000 --hrd 150000 >/dev/null
export QUOLAR_BENCH_DUMP_LOG="$set_folder/dump/pass_rt.log"
build/bench/bin/quolar-samplegen --out "$set_folder/stations" --station-sets 300 \
  --frames 1000000 >/dev/null
export QUOLAR_BENCH_STATION_SETS="$set_folder/stations"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)"
build/bench/bin/quolar-bench --benchmark_min_time=0.5 "$@"
echo
build/bench/bin/quolar-memory-probe
build/bench/bin/quolar-memory-probe --million
build/bench/bin/quolar-memory-probe --dump-json
build/bench/bin/quolar-memory-probe --channels
echo
# The archive on PostgreSQL against SQLite, on a throwaway server with PostgreSQL's own settings
# (fsync, full page writes and commits waited for; an import asks not to wait for its commits, as
# SQLite's WAL does not sync them).
QUOLAR_POSTGRES_OPTIONS="-c fsync=on -c synchronous_commit=on -c full_page_writes=on" \
  scripts/with-postgres.sh \
  bash -c 'QUOLAR_BENCH_POSTGRES="$QUOLAR_TEST_POSTGRES" exec "$@"' bench \
  build/bench/bin/quolar-archive-bench --benchmark_min_time=0.5 "$@"
