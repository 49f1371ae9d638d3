#!/usr/bin/env bash
# Checks of the installed files and of the Debian package.
#   package_check.sh install BUILD_DIR LAYOUT ID BIN    cmake --install lays out exactly LAYOUT
#   package_check.sh icons GENERATED_DIR ID             each icon has its size, the SVG is crisp
#   package_check.sh contents DEB LAYOUT ID             the package holds exactly LAYOUT, as Debian wants it
#   package_check.sh fields DEB METAINFO VERSION        the control fields
#   package_check.sh lintian DEB                        no lintian error or warning
#   package_check.sh apt DEB                            apt can install it
#   package_check.sh window DEB WINDOW_TESTS            the packaged vandu shows the start board
set -euo pipefail

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT

# The layout's files for one kind of install, sorted.
layout() {  # LAYOUT ID PROGRAMS_DIR KEEP_DEBIAN
  local file=$1 id=$2 programs=$3 debian=$4
  grep -v '^#' "$file" | while read -r path mark; do
    if [ "$mark" = debian ] && [ "$debian" != yes ]; then continue; fi
    path=${path//PROGRAMS/$programs}
    echo "${path//ID/$id}"
  done | LC_ALL=C sort
}

same_files() {  # EXPECTED ACTUAL
  if ! diff -u "$1" "$2"; then
    fail "the files differ from the layout (- expected, + found)"
  fi
}

exec_line() {  # DESKTOP_ENTRY PROGRAM
  [ "$(grep '^Exec=' "$1")" = "Exec=$2" ] || fail "$1 runs $(grep '^Exec=' "$1"), not $2"
}

mode=$1
shift
case "$mode" in
  install)
    build=$1 id=$3
    layout "$2" "$id" "$4" no >"$temp/expected"
    cmake --install "$build" --prefix "$temp/root" >/dev/null
    (cd "$temp/root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$temp/found"
    same_files "$temp/expected" "$temp/found"
    # The menu runs the program where it was installed, whatever the PATH.
    exec_line "$temp/root/share/applications/$id.desktop" "$temp/root/$4/vandu"
    # The desktop entry, the metainfo and the icons as installed belong together.
    appstreamcli validate-tree --no-net --strict "$temp/root"
    ;;
  icons)
    dir=$1/icons/hicolor id=$2
    for png in "$dir"/*x*/apps/"$id".png; do
      size=$(basename "$(dirname "$(dirname "$png")")")  # 48x48
      file -b "$png" | grep -q "^PNG image data, ${size/x/ x }," ||
        fail "$png is not a ${size} PNG: $(file -b "$png")"
    done
    svg=$dir/scalable/apps/$id.svg
    grep -q 'shape-rendering="crispEdges"' "$svg" || fail "$svg is not drawn with crisp edges"
    ;;
  contents)
    deb=$1 id=$3
    layout "$2" "$id" games yes | sed 's|^|usr/|' >"$temp/expected"
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | LC_ALL=C sort >"$temp/found"
    same_files "$temp/expected" "$temp/found"
    dpkg-deb -x "$deb" "$temp/root"
    for program in "$temp"/root/usr/games/*; do
      file -b "$program" | grep -q ', stripped$' || fail "$program is not stripped"
    done
    for packed in "$temp"/root/usr/share/man/man6/*.gz "$temp"/root/usr/share/doc/vandu/changelog.gz; do
      file -b "$packed" | grep -q '^gzip compressed data, max compression' ||
        fail "$packed is not compressed as Debian wants (gzip -9n)"
    done
    exec_line "$temp/root/usr/share/applications/$id.desktop" /usr/games/vandu
    grep -q '^License: Expat$' "$temp/root/usr/share/doc/vandu/copyright" ||
      fail "the copyright file names no licence"
    ;;
  fields)
    deb=$1 metainfo=$2 version=$3
    field() { dpkg-deb -f "$deb" "$1"; }
    summary=$(sed -n 's|^ *<summary>\(.*\)</summary>$|\1|p' "$metainfo")
    [ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not $version"
    [ "$(field Section)" = games ] || fail "Section is $(field Section)"
    [ "$(field Description | head -n 1)" = "$summary" ] ||
      fail "the description does not start with the metainfo summary '$summary'"
    [ -n "$(field Maintainer)" ] || fail "no Maintainer"
    depends=$(field Depends)
    # The font by name; the libraries found by dpkg-shlibdeps.
    for needed in fonts-ipafont-gothic 'libsdl2-2\.0-0 (>= ' 'libsdl2-ttf-2\.0-0 (>= ' \
      'libfluidsynth3 (>= ' 'libfontconfig1 (>= '; do
      grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
    done
    recommends='timgm6mb-soundfont | fluid-soundfont-gm | musescore-general-soundfont-small'
    [ "$(field Recommends)" = "$recommends" ] || fail "Recommends is $(field Recommends)"
    ;;
  lintian)
    # Information-level tags are printed, not failed on.
    lintian --fail-on error,warning --display-level '>=info' "$1"
    ;;
  apt)
    apt-get install --simulate "$(realpath "$1")"
    ;;
  window)
    dpkg-deb -x "$1" "$temp/root"
    # A filter that matched nothing would pass: the one test must have run.
    VANDU_PROGRAM="$temp/root/usr/games/vandu" "$2" \
      --gtest_filter=WindowTest.StartBoardMatchesTheLayoutCellByCell | tee "$temp/log"
    grep -q '^\[  PASSED  \] 1 test\.$' "$temp/log" || fail "the start-board test did not run"
    ;;
  *)
    fail "unknown check $mode"
    ;;
esac
