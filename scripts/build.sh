#!/usr/bin/env bash
# Configures and builds one flavour of the project into build/<flavour>, through the presets of
# CMakePresets.json, which say what each flavour is:
#   build.sh release     optimised program, tests and benchmarks, warnings as errors
#   build.sh asan        tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   build.sh tsan        tests under ThreadSanitizer
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-release}
case "$flavour" in
  release|asan|tsan) ;;
  *) echo "unknown flavour: $flavour (release, asan or tsan)" >&2; exit 2 ;;
esac

cd "$root"
cmake --preset "$flavour" >/dev/null
cmake --build --preset "$flavour" -j "$(nproc)"
