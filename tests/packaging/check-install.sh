#!/usr/bin/env bash
# Installs a built tree into a scratch prefix and builds its Debian packages, then checks what a
# desktop and a package manager rely on: valid desktop entry and AppStream file that point at
# each other, an icon at every size under the name the entry asks for, manual pages that render
# cleanly, a working rezmora-calc, nothing installed that names the build's folders, and four
# packages (rezmora, rezmora-dev, rezmora-data, python3-rezmora) that each hold their own part
# with the right relations and maintainer scripts, and that lintian accepts.
#
#   check-install.sh BUILD_DIR
#
# Needs cmake/cpack, desktop-file-validate, appstreamcli, dpkg-deb and dpkg-shlibdeps, file,
# groff, gzip and lintian. Prints one line per check and ends with "packaging: N passed,
# M failed".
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

for tool in cmake cpack desktop-file-validate appstreamcli dpkg-deb dpkg-shlibdeps file groff gzip lintian; do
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

# The engine's internal headers stay in the source tree, and every installed header finds the
# project's headers it includes installed beside it.
installed_headers_are_whole() {
  local include=$prefix/include/rezmora header used missing=()
  [ ! -e "$include/design/internal" ] || { echo "installed: $include/design/internal"; return 1; }
  while IFS= read -r header; do
    while IFS= read -r used; do
      [ -f "$include/$used" ] || missing+=("${header#"$include"/} includes $used")
    done < <(grep -oE '^\s*#\s*include\s*"(core|design)/[^"]+"' "$header" | sed -E 's/.*"(.*)"/\1/')
  done < <(find "$include" -name '*.h')
  [ ${#missing[@]} -eq 0 ] || { printf '%s\n' "${missing[@]}"; return 1; }
}
check "the installed headers include only installed headers, none of the engine's internal ones" \
  installed_headers_are_whole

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
  # A software centre shows every address it finds: one that leads nowhere is a broken picture.
  check "metainfo names no web address but the configured homepage" \
    bash -c 'stray=$(grep -ohE "(https?|ftp)://[^<\"]+" "${@:2}" | grep -vxF "${1:-none}"); [ -z "$stray" ] || { echo "$stray"; exit 1; }' \
    _ "${homepage//&/&amp;}" "$prefix"/share/metainfo/*.metainfo.xml
  # The About window's newest-version button looks for it in share/doc/rezmora beside bin/.
  check "version history page is installed with the program's documentation" \
    grep -q "<dt>v" "$prefix/share/doc/rezmora/version-history.html"
fi

# The regulator library is installed beside the programs, and an installed rezmora-calc reads
# its own copy, wherever the tree is moved: one more part in the moved copy shows in the list.
check "the regulator library is installed" cmp "$(cache Rezmora_SOURCE_DIR)/data/regulators.toml" \
  "$prefix/share/rezmora/regulators.toml"
check "an installed rezmora-calc reads the library beside it, even moved" \
  bash -c 'set -e; cp -a "$1" "$2"
           awk "/^\[\[regulator\]\]/ { n++ } n == 1" "$1/share/rezmora/regulators.toml" |
             sed "s/^name = .*/name = \"MOVED-COPY\"/; s/^aliases = .*/aliases = []/" \
             >>"$2/share/rezmora/regulators.toml"
           out=$(env -u REZMORA_DATA_DIR XDG_DATA_HOME="$2/none" "$2/bin/rezmora-calc" regulators --format csv)
           grep -q "^MOVED-COPY," <<<"$out" || { echo "$out" | tail -n 3; exit 1; }' \
  _ "$prefix" "$scratch/moved"

# A build made for installing reads no source tree, and nothing it installs names a folder of
# the machine it was built on: a program built on the development files would read the build's
# library, and fail once that is gone. Packages are installed under /usr, and the library is
# looked for there.
source_dir=$(cache Rezmora_SOURCE_DIR)
source_tree_data=$(cache REZMORA_SOURCE_TREE_DATA)
case "$source_tree_data" in ON | on | 1 | TRUE | true | YES | yes) source_tree_data=1 ;; *) source_tree_data= ;; esac
if [ -n "$source_tree_data" ]; then
  echo "skip the build folders in installed files: the build reads the source tree (REZMORA_SOURCE_TREE_DATA)"
else
  check "no installed file names the source or the build folder" \
    bash -c 'found=$(grep -rlaF -e "$2" -e "$3" "$1"); [ -z "$found" ] || { echo "$found"; exit 1; }' \
    _ "$prefix" "$source_dir" "$build"
  check "the build is configured for /usr, where the packages put the regulator library" \
    bash -c '[ "$1" = /usr ] || { echo "CMAKE_INSTALL_PREFIX=$1"; exit 1; }' _ "$(cache CMAKE_INSTALL_PREFIX)"
  # Without a library beside it the program lists the machine's own, or names /usr/share/rezmora
  # among the places it looked in.
  check "an installed rezmora-calc without a library beside it looks in /usr/share/rezmora" \
    bash -c 'set -e; cp -a "$1" "$2"; rm -r "$2/share/rezmora"
             out=$(env -u REZMORA_DATA_DIR XDG_DATA_HOME="$2/none" "$2/bin/rezmora-calc" regulators 2>&1) ||
               [[ "$out" == *"/usr/share/rezmora"* ]] || { echo "$out"; exit 1; }' \
    _ "$prefix" "$scratch/bare"
fi

# The module imports from the installed tree; a sanitized module needs its runtime preloaded,
# which only the module's own tests arrange.
if [ -n "$with_python" ] && [ -z "$sanitize" ]; then
  check "the installed Python module imports and computes" \
    bash -c '[ "$(PYTHONPATH="$1" "$2" -c "import rezmora; print(rezmora.marking_code(4700))")" = 472 ]' \
    _ "$prefix/lib/python3/dist-packages" "$python"
fi

# --- the Debian packages --------------------------------------------------------------------

if ! out=$(cpack -G DEB -B "$scratch/package" --config "$build/CPackConfig.cmake" 2>&1); then
  fail "cpack builds the Debian packages" "$(printf '%s' "$out" | tail -n 15)"
  finish
fi
# Exactly these: a file installed without a component would come out as one more package.
packages=(rezmora rezmora-dev rezmora-data)
[ -n "$with_python" ] && packages+=(python3-rezmora)
declare -A deb
for file in "$scratch"/package/*.deb; do
  [ -f "$file" ] && deb[$(dpkg-deb -f "$file" Package)]=$file
done
check "cpack builds the packages ${packages[*]}" \
  bash -c '[ "$1" = "$2" ] || { echo "built: $2"; exit 1; }' _ \
  "$(printf '%s\n' "${packages[@]}" | sort)" "$(printf '%s\n' "${!deb[@]}" | sort)"
for package in "${packages[@]}"; do
  [ -n "${deb[$package]:-}" ] || finish
done

field() { dpkg-deb -f "${deb[$1]}" "$2"; }
# The names of a relation field, without versions or alternatives.
names() { field "$1" "$2" | tr ',|' '\n\n' | awk 'NF { print $1 }'; }
contents() { dpkg-deb -c "${deb[$1]}" | awk '$1 !~ /^d/ { print $NF }' | sed 's|^\./|/|'; }

# holds PACKAGE PATH...: the package holds each path (a pattern for grep -x).
holds() {
  local package=$1 list path missing=()
  shift
  list=$(contents "$package")
  for path in "$@"; do
    grep -qx "$path" <<<"$list" || missing+=("$path")
  done
  [ ${#missing[@]} -eq 0 ] || { echo "missing ${missing[*]}"; return 1; }
}
# only_under PACKAGE PATTERN: every file of the package matches the pattern (grep -E).
only_under() {
  local stray
  stray=$(contents "$1" | grep -Ev "$2")
  [ -z "$stray" ] || { echo "does not belong: $stray"; return 1; }
}

for package in "${packages[@]}"; do
  check "package $package is version $version" \
    bash -c '[ "$1" = "$2" ]' _ "$(field "$package" Version)" "$version"
  # Each package carries its own copyright and change log, as Debian requires.
  check "package $package holds its copyright and change log" \
    holds "$package" "/usr/share/doc/$package/copyright" "/usr/share/doc/$package/changelog.gz"
  check "package $package comes from the source package rezmora" \
    bash -c '[ "$1" = rezmora ]' _ "$(field "$package" Source)"
done

program_files=(/usr/bin/rezmora-calc /usr/share/man/man1/rezmora-calc.1.gz)
if [ -n "$with_app" ]; then
  program_files+=(/usr/bin/rezmora /usr/share/applications/rezmora.desktop
    /usr/share/icons/hicolor/scalable/apps/rezmora.svg
    /usr/share/metainfo/example.rezmora.rezmora.metainfo.xml /usr/share/man/man1/rezmora.1.gz
    /usr/share/doc/rezmora/version-history.html /usr/share/doc-base/rezmora.rezmora-version-history)
  for size in 16 24 32 48 64 128 256; do
    program_files+=("/usr/share/icons/hicolor/${size}x${size}/apps/rezmora.png")
  done
fi
check "rezmora holds the programs and their desktop files" holds rezmora "${program_files[@]}"
check "rezmora holds nothing for developers or Python, nor the regulator library" \
  only_under rezmora '^/usr/(bin|share/(applications|icons|metainfo|man|doc/rezmora/|doc-base))'
data_package_holds_the_library_alone() {
  holds rezmora-data /usr/share/rezmora/regulators.toml &&
    only_under rezmora-data '^/usr/share/(rezmora/regulators\.toml|doc/rezmora-data/)'
}
check "rezmora-data holds the regulator library and nothing else" data_package_holds_the_library_alone
check "rezmora-data is for every architecture" \
  bash -c '[ "$1" = all ] || { echo "Architecture: $1"; exit 1; }' _ "$(field rezmora-data Architecture)"

# The libraries go where the build says (Debian's multiarch folder for a /usr build).
libdir=/usr/$(cache CMAKE_INSTALL_LIBDIR)
cmakedir=/usr/$(cache REZMORA_INSTALL_CMAKEDIR)
check "rezmora-dev holds the engine's headers, libraries and CMake package" \
  holds rezmora-dev /usr/include/rezmora/design/Design.h /usr/include/rezmora/core/SeriesDigits.h \
  "$libdir/librezmora_design.a" "$libdir/librezmora_core.a" "$cmakedir/RezmoraConfig.cmake" \
  "$cmakedir/RezmoraConfigVersion.cmake" "$cmakedir/RezmoraTargets.cmake"
check "rezmora-dev holds nothing else" \
  only_under rezmora-dev "^/usr/(include/rezmora/|share/doc/rezmora-dev/)|^$libdir/librezmora_[a-z]+\.a\$|^$cmakedir/"

if [ -n "$with_python" ]; then
  # The module where Debian's Python looks for it.
  module=/usr/lib/python3/dist-packages/rezmora
  check "python3-rezmora holds the module" holds python3-rezmora "$module/__init__.py" \
    "$module/__init__.pyi" "$module/py.typed" "$module/_rezmora\.cpython-.*\.so"
  check "python3-rezmora holds nothing else" \
    only_under python3-rezmora "^($module/|/usr/share/doc/python3-rezmora/)"
  # Byte-compiled after unpacking and cleaned before removal by Debian's tools, so that the
  # folder goes with the package.
  python_script_runs() {
    local script
    script=$(dpkg-deb --ctrl-tarfile "${deb[python3-rezmora]}" | tar -xOf - "./$1" 2>&1) ||
      { echo "no $1"; return 1; }
    grep -q "^ *$2 -p python3-rezmora$" <<<"$script" || { echo "$script"; return 1; }
    dpkg-deb --ctrl-tarfile "${deb[python3-rezmora]}" | tar -tvf - "./$1" | grep -q '^-rwxr-xr-x' ||
      { echo "$1 is not executable"; return 1; }
  }
  check "python3-rezmora byte-compiles the module once installed" python_script_runs postinst py3compile
  check "python3-rezmora removes the byte-compiled files before removal" python_script_runs prerm py3clean
fi

# wants PACKAGE FIELD NAME...: the relation field names each of the packages.
wants() {
  local package=$1 field_name=$2 listed name missing=()
  shift 2
  listed=$(names "$package" "$field_name")
  for name in "$@"; do
    grep -qxF "$name" <<<"$listed" || missing+=("$name")
  done
  [ ${#missing[@]} -eq 0 ] || { echo "missing ${missing[*]} in: $(field "$package" "$field_name")"; return 1; }
}
# names_none_of PACKAGE FIELD NAME...: the field names none of the packages.
names_none_of() {
  local package=$1 field_name=$2 listed name
  shift 2
  listed=$(names "$package" "$field_name")
  for name in "$@"; do
    ! grep -qxF "$name" <<<"$listed" || { echo "names $name: $(field "$package" "$field_name")"; return 1; }
  done
}
section_is() { [ "$(field "$1" Section)" = "$2" ] || { echo "Section: $(field "$1" Section)"; return 1; }; }

# rezmora: Qt found by dpkg-shlibdeps (libqt6gui6 also carries the X11 platform plugin), the
# fonts the windows are drawn with named by hand.
wanted=(libstdc++6)
[ -n "$with_app" ] && wanted+=(libqt6widgets6 libqt6gui6 fonts-noto-cjk fonts-dejavu-core fonts-liberation fonts-urw-base35)
check "rezmora depends on its libraries and fonts" wants rezmora Depends "${wanted[@]}"
[ -n "$with_app" ] && check "rezmora recommends qt6-wayland" wants rezmora Recommends qt6-wayland
check "rezmora is in section electronics" section_is rezmora electronics
# The programs, the module and programs built on the engine all read the regulator library.
for package in "${packages[@]}"; do
  [ "$package" = rezmora-data ] && continue
  check "$package depends on the regulator library of its version" \
    bash -c '[[ "$1" == *"rezmora-data (= $2)"* ]] || { echo "Depends: $1"; exit 1; }' \
    _ "$(field "$package" Depends)" "$version"
done

# The calculation is linked into every program and into the module: neither of the other two
# needs anything of rezmora, nor of each other, and the fonts are the windows' alone.
others=(rezmora rezmora-dev python3-rezmora fonts-noto-cjk fonts-dejavu-core fonts-liberation fonts-urw-base35)
check "rezmora-dev depends on none of the programs or fonts" names_none_of rezmora-dev Depends "${others[@]}"
check "rezmora-dev depends on the toml++ its design library links" wants rezmora-dev Depends libtomlplusplus-dev
check "rezmora-dev is in section libdevel" section_is rezmora-dev libdevel
if [ -n "$with_python" ]; then
  python_minor=$("$python" -c 'import sys; print(sys.version_info[1])')
  check "python3-rezmora depends on the python3 it was built for" \
    bash -c '[[ "$1" == *"python3 (>= 3.$2~)"* && "$1" == *"python3 (<< 3.$(($2 + 1)))"* ]] || { echo "$1"; exit 1; }' \
    _ "$(field python3-rezmora Depends)" "$python_minor"
  check "python3-rezmora depends on the C++ runtime" wants python3-rezmora Depends libstdc++6
  check "python3-rezmora depends on none of the programs or fonts" \
    names_none_of python3-rezmora Depends "${others[@]}"
  check "python3-rezmora suggests rezmora" wants python3-rezmora Suggests rezmora
  check "python3-rezmora is in section python" section_is python3-rezmora python
fi

# lintian judges packages for shipping, which come from a hardened release build; a sanitizer
# build's programs lack the hardening it looks for by design.
hardened=$(cache REZMORA_DEBIAN_HARDENING)
case "$hardened" in ON | on | 1 | TRUE | true | YES | yes) hardened=1 ;; *) hardened= ;; esac
if [ -z "$hardened" ] || [ -n "$sanitize" ]; then
  echo "skip lintian: the build is not a hardened release build (REZMORA_DEBIAN_HARDENING)"
  finish
fi

# The tags lintian may report, each with the reason it stands. Keys are "package tag",
# "* tag", or "* tag word" for one word a tag names.
declare -A lintian_allowed=()
# strings(1) reads the last byte of a double constant (0x41 ends 1e6) and the string "low" laid
# after it as one word; no text of the program says "Alow".
lintian_allowed["* spelling-error-in-binary Alow"]="a constant's byte before the text low"
# lintian fails on nothing itself, so that a failure means it could not check the packages; the
# tags are weighed here.
lintian_options=(--info --display-info --fail-on none)
[ "$(id -u)" -eq 0 ] && lintian_options+=(--allow-root)
lintian_output=$(lintian "${lintian_options[@]}" "${deb[@]}" 2>&1)
lintian_status=$?
check "lintian checks the packages" \
  bash -c '[ "$1" -eq 0 ] || { echo "$2"; exit 1; }' _ "$lintian_status" "$lintian_output"
unexplained=$(grep -E '^[EWI]: ' <<<"$lintian_output" | while read -r kind package tag rest; do
  package=${package%:}
  reason=${lintian_allowed["$package $tag"]:-${lintian_allowed["* $tag"]:-${lintian_allowed["* $tag ${rest%% *}"]:-}}}
  if [ -n "$reason" ]; then
    echo "note lintian $kind $package: $tag $rest (allowed: $reason)" >&2
  else
    echo "$kind $package: $tag $rest"
  fi
done)
check "lintian reports no error, warning or info tag but the allowed ones" \
  bash -c '[ -z "$1" ] || { echo "$1"; exit 1; }' _ "$unexplained"
finish
