#!/usr/bin/env bash
# Builds the benchmarks optimised (-O2) and runs them ten times, printing mean, median and
# spread. Extra arguments go to the benchmark, e.g. --benchmark_filter=ResultLines.
# The build goes to $REZMORA_BENCH_BUILD_DIR (default build/bench).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${REZMORA_BENCH_BUILD_DIR:-$root/build/bench}

cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DREZMORA_BUILD_TESTS=OFF \
  -DREZMORA_BUILD_BENCH=ON >/dev/null
cmake --build "$dir" --target rezmora_bench rezmora_stats_bench rezmora_listing_bench -j 2
"$dir/bench/rezmora_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true "$@"
"$dir/bench/rezmora_stats_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true "$@"
"$dir/bench/rezmora_listing_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true "$@"
