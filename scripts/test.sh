#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: first the checks that read the
# sources alone (the formatting and the layers' arrows, seconds, so that a slip there fails
# before minutes of compiling), then the optimised build, the same tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, the window tests under ThreadSanitizer, and a bounded fuzzing
# run of the number parsers. The flavours and their tests' settings (sanitizer options, the
# offscreen platform, which tests run under ThreadSanitizer) are the presets of
# CMakePresets.json.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

overall=0
passed=0
failed=0
# Runs ctest and adds its counts to the totals printed at the end.
run_ctest() {
  local log
  log=$(mktemp)
  local status=0
  ctest "$@" 2>&1 | tee "$log" || status=$?
  local line total bad
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")
  rm -f "$log"
  passed=$((passed + ${total:-0} - ${bad:-0}))
  failed=$((failed + ${bad:-0}))
  return "$status"
}

# The checks that read the sources alone; configuring is enough to run them.
quick_checks='^(sources_follow_clang_format|layers_include_only_the_layers_below_them)$'
echo "== formatting and the layers' arrows"
cmake --preset release >/dev/null
if ! run_ctest --preset release -R "$quick_checks"; then
  echo "tests: $passed passed, $failed failed (stopped before building: the sources need fixing first)"
  exit 1
fi

echo "== release build"
bash scripts/build.sh release
run_ctest --preset release -E "$quick_checks" || overall=1

# The Python module's tests run in CTest above (python_module), under the interpreter the
# module was built for: Debian's /usr/bin/python3, whatever python3 comes first on PATH.
echo "== an example project built against the installed C++ package"
if bash examples/divider/build-against-install.sh build/release; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  overall=1
fi

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/build.sh asan
run_ctest --preset asan || overall=1

echo "== ThreadSanitizer (window and worker tests)"
bash scripts/build.sh tsan
run_ctest --preset tsan || overall=1

if [ -f fuzz/run-fuzz.sh ]; then
  echo "== fuzzing the number parsers, the option texts and the files users write"
  bash fuzz/run-fuzz.sh "${REZMORA_FUZZ_SECONDS:-60}" || overall=1
fi

echo "tests: $passed passed, $failed failed"
exit "$overall"
