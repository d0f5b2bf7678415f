#!/usr/bin/env bash
# Builds the fuzz targets with clang and fuzzes the value-text conversions, the design
# command's option texts, then the case, board and regulator files, each for a bounded time.
#   fuzz/run-fuzz.sh [SECONDS]        default 60, per target
# The build goes to $REZMORA_FUZZ_BUILD_DIR (default build/fuzz). Inputs the fuzzer finds go to a
# working corpus there, never into fuzz/corpus; a crashing input is saved in its artifacts/
# folder and the script exits non-zero.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
case "$seconds" in
  ''|*[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;;
esac
dir=${REZMORA_FUZZ_BUILD_DIR:-$root/build/fuzz}

# The fuzz preset of CMakePresets.json says how the targets are built; -B only moves the folder.
(cd "$root" && cmake --preset fuzz -B "$dir" >/dev/null)
cmake --build "$dir" --target fuzz_value_text fuzz_design_parsers fuzz_case_files -j "$(nproc)"

work="$dir/corpus-value-text"
artifacts="$dir/artifacts/"
mkdir -p "$work" "$artifacts"

# Leaks are findings too, but exceptions thrown through the parsers are expected; halting on the
# first sanitizer report keeps the reproducer small.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
"$dir/fuzz/fuzz_value_text" "$work" "$root/fuzz/corpus" \
  -max_total_time="$seconds" -timeout=10 -artifact_prefix="$artifacts" -print_final_stats=1

design_work="$dir/corpus-design"
mkdir -p "$design_work"
"$dir/fuzz/fuzz_design_parsers" "$design_work" "$root/fuzz/corpus-design" \
  -max_total_time="$seconds" -timeout=10 -artifact_prefix="$artifacts" -print_final_stats=1

files_work="$dir/corpus-files"
mkdir -p "$files_work"
"$dir/fuzz/fuzz_case_files" "$files_work" "$root/fuzz/corpus-files" \
  -max_total_time="$seconds" -timeout=10 -artifact_prefix="$artifacts" -print_final_stats=1
