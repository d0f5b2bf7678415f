#!/usr/bin/env bash
# Installs a built tree into a scratch prefix and builds its Debian package, then checks what a
# desktop and a package manager rely on: valid desktop entry and AppStream file that point at
# each other, an icon at every size under the name the entry asks for, manual pages that render
# cleanly, a working rezmora-calc, and a package that holds all of it with the right Depends.
#
#   check-install.sh BUILD_DIR
#
# Needs cmake/cpack, desktop-file-validate, appstreamcli, dpkg-deb and dpkg-shlibdeps, file,
# groff and gzip. Prints one line per check and ends with "packaging: N passed, M failed".
set -uo pipefail

if [ $# -ne 1 ] || [ ! -f "$1/CMakeCache.txt" ]; then
  echo "usage: $0 BUILD_DIR   (a configured and built Rezmora build folder)" >&2
  exit 2
fi
build=$(cd "$1" && pwd)

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok   $1"; }
fail() { failed=$((failed + 1)); echo "FAIL $1${2:+: $2}"; }
# check NAME COMMAND...: passes when the command succeeds; shows its output when it does not.
check() {
  local name=$1 out
  shift
  if out=$("$@" 2>&1); then pass "$name"; else fail "$name" "$(printf '%s' "$out" | tail -n 15)"; fi
}
finish() {
  echo "packaging: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cache CMAKE_PROJECT_VERSION)
with_app=$(cache REZMORA_BUILD_APP)
case "$with_app" in ON | on | 1 | TRUE | true | YES | yes) with_app=1 ;; *) with_app= ;; esac
with_python=$(cache REZMORA_BUILD_PYTHON)
case "$with_python" in ON | on | 1 | TRUE | true | YES | yes) with_python=1 ;; *) with_python= ;; esac
python=$(cache Python_EXECUTABLE)
sanitize=$(cache REZMORA_SANITIZE)

for tool in cmake cpack desktop-file-validate appstreamcli dpkg-deb dpkg-shlibdeps file groff gzip; do
  command -v "$tool" >/dev/null || fail "tool $tool is installed" "not found on PATH"
done
[ "$failed" -eq 0 ] || finish

scratch=$(mktemp -d "${TMPDIR:-/tmp}/rezmora-packaging.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

# --- the installed tree ---------------------------------------------------------------------

if ! out=$(cmake --install "$build" --prefix "$prefix" 2>&1); then
  fail "cmake --install into a scratch prefix" "$(printf '%s' "$out" | tail -n 15)"
  finish
fi
pass "cmake --install into a scratch prefix"

check "rezmora-calc --version prints the project version" \
  bash -c '[ "$("$1" --version)" = "rezmora-calc $2" ]' _ "$prefix/bin/rezmora-calc" "$version"

# Every page has to be gzip-compressed, render without a groff warning and carry the version.
man_pages=(rezmora-calc)
[ -n "$with_app" ] && man_pages+=(rezmora)
for page in "${man_pages[@]}"; do
  gz=$prefix/share/man/man1/$page.1.gz
  check "man page $page.1 renders without warnings" \
    bash -c 'set -e; text=$(gzip -dc "$1" | LC_ALL=C.UTF-8 groff -man -ww -Tutf8 2>&1 >/dev/null)
             [ -z "$text" ] || { echo "$text"; exit 1; }' _ "$gz"
  check "man page $page.1 names version $version" \
    bash -c 'gzip -dc "$1" | grep -q "^\.TH .*\"Rezmora $2\""' _ "$gz" "$version"
done

if [ -n "$with_app" ]; then
  [ -x "$prefix/bin/rezmora" ] && pass "rezmora is installed" || fail "rezmora is installed"

  desktop=$prefix/share/applications/rezmora.desktop
  check "desktop-file-validate accepts rezmora.desktop" desktop-file-validate "$desktop"
  # The menu starts Exec= and draws Icon= from the theme, so both names must be installed.
  # Every Exec= line counts: the entry's own and those of its actions (the designer).
  icon_name=$(sed -n 's/^Icon=//p' "$desktop")
  for exec_name in $(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop" | sort -u); do
    check "desktop entry's Exec=$exec_name is an installed program" test -x "$prefix/bin/$exec_name"
  done

  # The nominal size is the folder name; the picture has to really be that large.
  for size in 16 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon_name.png
    check "icon $icon_name at ${size}x${size}" \
      bash -c 'kind=$(file -b "$1"); grep -q "^PNG image data, $2 x $2," <<<"$kind" || { echo "$kind"; exit 1; }' \
      _ "$png" "$size"
  done
  check "scalable icon $icon_name.svg" \
    bash -c 'kind=$(file -b "$1"); grep -q "SVG" <<<"$kind" || { echo "$kind"; exit 1; }' \
    _ "$prefix/share/icons/hicolor/scalable/apps/$icon_name.svg"

  # validate-tree also reports a launchable that names no installed desktop entry and a file
  # not named after its component id.
  check "appstreamcli validate-tree accepts the installed metainfo" \
    appstreamcli validate-tree --no-net "$prefix"
  check "metainfo lists a release $version" \
    grep -q "<release version=\"$version\"" "$prefix"/share/metainfo/*.metainfo.xml
  # The homepage is the configured web page, or absent: the page installed with the program
  # is no web address.
  homepage=$(cache REZMORA_HOMEPAGE)
  if [ -n "$homepage" ]; then
    check "metainfo names the configured homepage" \
      grep -qF "<url type=\"homepage\">${homepage//&/&amp;}</url>" "$prefix"/share/metainfo/*.metainfo.xml
  else
    check "metainfo names no homepage when none is configured" \
      bash -c '! grep -q "type=\"homepage\"" "$@"' _ "$prefix"/share/metainfo/*.metainfo.xml
  fi
  # The About window's newest-version button looks for it in share/doc/rezmora beside bin/.
  check "version history page is installed with the program's documentation" \
    grep -q "<dt>v" "$prefix/share/doc/rezmora/version-history.html"
fi

# The module imports from the installed tree; a sanitized module needs its runtime preloaded,
# which only the module's own tests arrange.
if [ -n "$with_python" ] && [ -z "$sanitize" ]; then
  check "the installed Python module imports and computes" \
    bash -c '[ "$(PYTHONPATH="$1" "$2" -c "import rezmora; print(rezmora.marking_code(4700))")" = 472 ]' \
    _ "$prefix/lib/python3/dist-packages" "$python"
fi

# --- the Debian package ---------------------------------------------------------------------

if ! out=$(cpack -G DEB -B "$scratch/package" --config "$build/CPackConfig.cmake" 2>&1); then
  fail "cpack builds the Debian package" "$(printf '%s' "$out" | tail -n 15)"
  finish
fi
debs=("$scratch"/package/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "cpack builds one Debian package" "found: ${debs[*]}"
  finish
fi
pass "cpack builds one Debian package"
deb=${debs[0]}

check "package is rezmora $version" \
  bash -c '[ "$(dpkg-deb -f "$1" Package Version)" = "$(printf "Package: rezmora\nVersion: %s" "$2")" ]' \
  _ "$deb" "$version"

contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./|/|')
expected=(/usr/bin/rezmora-calc /usr/share/man/man1/rezmora-calc.1.gz /usr/share/doc/rezmora/copyright)
if [ -n "$with_app" ]; then
  expected+=(/usr/bin/rezmora /usr/share/applications/rezmora.desktop
    /usr/share/icons/hicolor/scalable/apps/rezmora.svg
    /usr/share/metainfo/example.rezmora.rezmora.metainfo.xml /usr/share/man/man1/rezmora.1.gz
    /usr/share/doc/rezmora/version-history.html)
  for size in 16 24 32 48 64 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/rezmora.png")
  done
fi
# The engine as a C++ package, and the Python module where Debian's Python looks for it.
expected+=(/usr/include/rezmora/design/Design.h /usr/include/rezmora/core/SeriesDigits.h
  /usr/lib/librezmora_design.a /usr/lib/librezmora_core.a /usr/lib/cmake/Rezmora/RezmoraConfig.cmake
  /usr/lib/cmake/Rezmora/RezmoraTargets.cmake)
if [ -n "$with_python" ]; then
  expected+=(/usr/lib/python3/dist-packages/rezmora/__init__.py
    /usr/lib/python3/dist-packages/rezmora/__init__.pyi /usr/lib/python3/dist-packages/rezmora/py.typed)
  grep -qE '^/usr/lib/python3/dist-packages/rezmora/_rezmora\.cpython-.*\.so$' <<<"$contents" \
    || missing_module=1
fi
missing=()
[ -n "${missing_module:-}" ] && missing+=(/usr/lib/python3/dist-packages/rezmora/_rezmora.cpython-*.so)
for path in "${expected[@]}"; do
  grep -qxF "$path" <<<"$contents" || missing+=("$path")
done
[ ${#missing[@]} -eq 0 ] && pass "package holds the programs, their desktop files and the engine's packages" \
  || fail "package holds the programs, their desktop files and the engine's packages" "missing ${missing[*]}"

# Qt found by dpkg-shlibdeps (libqt6gui6 also carries the X11 platform plugin), the fonts the
# windows are drawn with named by hand.
depends=$(dpkg-deb -f "$deb" Depends)
depends_names=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
wanted=(libstdc++6)
[ -n "$with_app" ] && wanted+=(libqt6widgets6 libqt6gui6 fonts-noto-cjk fonts-liberation fonts-urw-base35)
[ -n "$with_python" ] && wanted+=(python3)
missing=()
for dep in "${wanted[@]}"; do
  grep -qxF "$dep" <<<"$depends_names" || missing+=("$dep")
done
[ ${#missing[@]} -eq 0 ] && pass "package Depends names the libraries and fonts" \
  || fail "package Depends names the libraries and fonts" "missing ${missing[*]} in: $depends"

finish
