#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the optimised build, the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, the window tests under
# ThreadSanitizer, and a bounded fuzzing run of the number parsers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

echo "== release build"
bash scripts/build.sh release
ctest --test-dir build/release -j 2

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build/asan -j 2

echo "== ThreadSanitizer (window and worker tests)"
bash scripts/build.sh tsan
TSAN_OPTIONS="halt_on_error=1 suppressions=$root/tests/tsan.supp" \
  ctest --test-dir build/tsan -j 2 -L window

if [ -x fuzz/run-fuzz.sh ]; then
  echo "== fuzzing the number parsers"
  bash fuzz/run-fuzz.sh "${REZMORA_FUZZ_SECONDS:-60}"
fi
