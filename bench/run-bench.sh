#!/usr/bin/env bash
# Builds the benchmarks optimised (-O2) and runs them ten times, printing mean, median and
# spread. Extra arguments go to the benchmark, e.g. --benchmark_filter=ResultLines.
# The build goes to $REZMORA_BENCH_BUILD_DIR (default build/bench).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${REZMORA_BENCH_BUILD_DIR:-$root/build/bench}

# The bench preset of CMakePresets.json says how they are built; -B only moves the folder.
(cd "$root" && cmake --preset bench -B "$dir" >/dev/null)
cmake --build "$dir" --target rezmora_bench rezmora_stats_bench rezmora_listing_bench rezmora_design_bench \
  rezmora_designer_bench rezmora-calc -j "$(nproc)"
"$dir/bench/rezmora_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true "$@"
"$dir/bench/rezmora_stats_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true "$@"
"$dir/bench/rezmora_listing_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true "$@"
"$dir/bench/rezmora_design_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true "$@"
"$dir/bench/rezmora_designer_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true "$@"
# The design command as a whole process: E192 over six decades, -/+3 %, 0.5 %, JSON thrown away.
hyperfine --warmup 3 --runs 30 -N --output=null \
  "$dir/cli/rezmora-calc design --vout 3.3 --window 3% --vsense 0.8 --series E192 --range 10:10M --tol 0.5% --format json"
# The Python module's call on the same case, against the engine's median in the same run.
if grep -q '^REZMORA_BUILD_PYTHON:BOOL=ON' "$dir/CMakeCache.txt"; then
  python=$(sed -n 's/^Python_EXECUTABLE:[A-Z]*=//p' "$dir/CMakeCache.txt")
  cmake --build "$dir" --target rezmora_python -j "$(nproc)"
  PYTHONPATH="$dir/python" "$python" "$root/bench/python_design_bench.py" \
    --cpp-bench "$dir/bench/rezmora_design_bench"
fi
