#!/usr/bin/env bash
# Formatting as a check: every C++ source the repository tracks is already as clang-format
# (with the project's .clang-format) would write it. Prints the files that are not and fails
# if there is one; `git clang-format` or `clang-format -i FILE` puts them right.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"

formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" >/dev/null; then
    echo "format: $formatter is not installed (Debian clang-format)"
    exit 1
fi

# A source tree without git (an unpacked release) checks every source under the layers.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h')
else
    mapfile -t files < <(find core design report forms app cli python tests bench fuzz resources examples \
        \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null)
fi

# One clang-format for all files: it names each place that would change.
report=$("$formatter" --style=file --dry-run "${files[@]}" 2>&1 || true)
mapfile -t unformatted < <(sed -nE 's/^(.*):[0-9]+:[0-9]+: (warning|error): code should be clang-formatted.*/\1/p' \
    <<<"$report" | sort -u)

if [ ${#unformatted[@]} -gt 0 ]; then
    echo "format: ${#unformatted[@]} file(s) differ from what $formatter writes:"
    printf '  %s\n' "${unformatted[@]}"
    echo "put them right with: $formatter -i <file>... (or git clang-format for staged changes)"
    exit 1
fi
echo "format: all ${#files[@]} C++ sources follow .clang-format"
