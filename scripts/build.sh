#!/usr/bin/env bash
# Configures and builds one flavour of the project into build/<flavour>, through the presets of
# CMakePresets.json, which say what each flavour is:
#   build.sh release     optimised program, tests and benchmarks, warnings as errors
#   build.sh asan        tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   build.sh tsan        tests under ThreadSanitizer
#   build.sh bench       the benchmarks at -O2, without the tests (bench/run-bench.sh runs them)
#   build.sh fuzz        the libFuzzer targets, with clang (fuzz/run-fuzz.sh runs them)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-release}
case "$flavour" in
  release|asan|tsan|bench|fuzz) ;;
  *) echo "unknown flavour: $flavour (release, asan, tsan, bench or fuzz)" >&2; exit 2 ;;
esac

cd "$root"
cmake --preset "$flavour" >/dev/null
cmake --build --preset "$flavour" -j "$(nproc)"
