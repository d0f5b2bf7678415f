#!/usr/bin/env bash
# The layers' arrows as a check: core/ and design/ build without Qt and without the layers above
# them, report/ paints with Qt Gui but no widgets, forms/ knows nothing of the program it serves
# nor of its calculation, the designer knows no board window, and the Python module stands on the
# engine alone, not on the command line that is its sibling. Inside design/, the modules form no
# cycle, the engine never includes its options, and design/internal/ stays the engine's own.
# Prints every include that breaks an arrow and fails if there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"

status=0
# forbid LAYER PATTERN WHY [SKIP]: no file under LAYER, except in its subfolder SKIP, may have
# an include matching PATTERN.
forbid() {
    local layer=$1 pattern=$2 why=$3 skip=${4:-}
    [ -d "$layer" ] || return 0
    local hits
    hits=$(grep -rnE --include='*.h' --include='*.cpp' ${skip:+--exclude-dir="$skip"} \
        "^\s*#\s*include\s*$pattern" "$layer" || true)
    if [ -n "$hits" ]; then
        echo "$layer/ $why:"
        echo "$hits"
        status=1
    fi
}

forbid core '[<"](Q|qt)' 'uses Qt'
forbid core '"(forms|app|cli|design)/' 'uses a layer above it'
forbid design '[<"](Q|qt)' 'uses Qt'
forbid design '"(forms|app|cli)/' 'uses a layer above it'
forbid forms '"(app|cli|design)/' 'uses the program it serves'
forbid forms '"core/' 'uses the calculation (its error display takes any standard exception)'
forbid cli '[<"](Q|qt)' 'uses Qt'
forbid cli '"(forms|app)/' 'uses the windows'
# The report paints with Qt Gui alone, so that the command line can write it without widgets.
forbid report '[<"](QtWidgets|QWidget|QApplication|QDialog|QPrinter|QPrintDialog|QtPrintSupport)' 'uses Qt Widgets'
forbid report '"(forms|app|cli)/' 'uses a layer above it'
# The board window uses the designer; the designer reaches the board only through the hook the
# program sets, so that neither includes the other in a circle.
forbid app/designer '"app/board/' 'opens the board window by name (the program hands it a hook)'
forbid python '[<"](Q|qt)' 'uses Qt'
forbid python '"(cli|app|forms)/' 'uses the command line or the windows (it stands on design/ and core/)'
# Benchmarks measure what the program's users call; only the windows' own, in bench/windows/,
# drive the program's windows. None borrows from the tests but their shared support.
forbid bench '"(cli|app|forms)/' 'uses a face of the engine instead of the engine' windows
forbid bench '"tests/(app|cli|core|design|python)/' 'uses the tests'
forbid bench/windows '"cli/' 'uses the command line'

# Inside design/: a module is a header with its sources (X.h and X.cpp, or a source of another
# name whose first include is the header it implements, as DesignWriter.cpp's is Design.h). The
# modules' includes form no cycle, so that each can be understood, tested and changed standing
# on the ones below it.
design_includes() {
    { grep -oE '^\s*#\s*include\s*"design/[^"]+\.h"' "$1" || true; } |
        sed -E 's/.*"design\/(.*)\.h"/\1/'
}
design_module() {
    local name=${1#design/}
    name=${name%.*}
    if [ "${1##*.}" = cpp ] && [ ! -f "design/$name.h" ]; then
        local own
        own=$(design_includes "$1" | head -n 1)
        [ -n "$own" ] && name=$own
    fi
    echo "$name"
}
if [ -d design ]; then
    edges=$(while IFS= read -r file; do
        module=$(design_module "$file")
        echo "$module $module"
        design_includes "$file" | while IFS= read -r used; do
            [ "$used" = "$module" ] || echo "$used $module"
        done
    done < <(find design -name '*.h' -o -name '*.cpp' | sort))
    loops=$(tsort <<<"$edges" 2>&1 >/dev/null | sed 's/^tsort: //' || true)
    if [ -n "$loops" ]; then
        echo "design/ modules include each other in a cycle (each loop as tsort finds it):"
        echo "$loops"
        status=1
    fi
fi

# The options read texts into requests and stand on the engine; the engine checks what it is
# given itself and never includes the options. Only the options' own sources and the case
# files, which keep a design as its option texts, include them.
hits=$(grep -rnE --include='*.h' --include='*.cpp' \
    '^\s*#\s*include\s*"design/(DesignOptions|OptionText)\.h"' design 2>/dev/null |
    grep -vE '^design/(DesignOptions|StatisticsOptions|AnalyzeOptions|OptionText|CaseFile)\.(h|cpp):' ||
    true)
if [ -n "$hits" ]; then
    echo "design/ engine includes the options (which stand on it):"
    echo "$hits"
    status=1
fi

# design/internal/ is the engine sources' own and is not installed: no other folder includes
# it, nor does any installed header of design/.
hits=$(
    for dir in */; do
        case ${dir%/} in design | build*) continue ;; esac
        grep -rnE --include='*.h' --include='*.cpp' --include='*.cc' \
            '^\s*#\s*include\s*"design/internal/' "$dir" || true
    done
    grep -rnE --include='*.h' --exclude-dir=internal '^\s*#\s*include\s*"design/internal/' \
        design 2>/dev/null || true
)
if [ -n "$hits" ]; then
    echo "design/internal/ is included from outside the engine's sources:"
    echo "$hits"
    status=1
fi

# Every include of the project's own headers names its layer.
bare=$(grep -rnE --include='*.h' --include='*.cpp' '^\s*#\s*include\s*"[A-Za-z0-9_]+\.h"' \
    core forms app cli design report python 2>/dev/null | grep -v '"ui_' || true)
if [ -n "$bare" ]; then
    echo "includes without their layer:"
    echo "$bare"
    status=1
fi
[ $status -eq 0 ] && echo "layers: every include follows the arrows"
exit $status
