#!/usr/bin/env bash
# Configures and builds one flavour of the project into build/<flavour>.
#   build.sh release     optimised program, tests and benchmarks, warnings as errors
#   build.sh asan        tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   build.sh tsan        tests under ThreadSanitizer
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-release}
dir="$root/build/$flavour"

common=(-G Ninja -DREZMORA_WERROR=ON)
case "$flavour" in
  release) args=(-DCMAKE_BUILD_TYPE=Release -DREZMORA_BUILD_BENCH=ON) ;;
  asan)    args=(-DCMAKE_BUILD_TYPE=Debug -DREZMORA_SANITIZE=address,undefined) ;;
  tsan)    args=(-DCMAKE_BUILD_TYPE=Debug -DREZMORA_SANITIZE=thread) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac

cmake -S "$root" -B "$dir" "${common[@]}" "${args[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
