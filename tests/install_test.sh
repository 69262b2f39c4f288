#!/usr/bin/env bash
# The install tree: `cmake --install` into a temporary prefix puts every file a desktop needs
# where the freedesktop and Debian conventions want it, and the validators accept them.
#   install_test.sh BUILD_DIR APP_ID WORKDIR
set -euo pipefail
build=$1 id=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

fail() { echo "install tree: $*"; exit 1; }
need() { [ -f "$prefix/$1" ] || fail "missing $1"; }

need games/roulette
[ -x "$prefix/games/roulette" ] || fail "games/roulette is not executable"
"$prefix/games/roulette" --version | grep -q '^roulette [0-9]' || fail "the installed binary does not run"

desktop=share/applications/$id.desktop
need "$desktop"
desktop-file-validate "$prefix/$desktop" || fail "desktop-file-validate refused $desktop"
grep -qx "Exec=roulette" "$prefix/$desktop" || fail "the launcher does not run roulette"
grep -qx "Icon=$id" "$prefix/$desktop" || fail "the launcher does not name the icon $id"

metainfo=share/metainfo/$id.metainfo.xml
need "$metainfo"
appstreamcli validate --no-net --pedantic "$prefix/$metainfo" >"$work/appstream.log" ||
  { cat "$work/appstream.log"; fail "appstreamcli refused $metainfo"; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/$metainfo" ||
  fail "the metainfo does not launch the desktop entry"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
for size in 48 64 128 256; do
  icon=share/icons/hicolor/${size}x${size}/apps/$id.png
  need "$icon"
  [ "$(png_size "$prefix/$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$prefix/$icon")"
done
need "share/icons/hicolor/scalable/apps/$id.svg"
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ||
  fail "the scalable icon is not an SVG"

need share/man/man6/roulette.6.gz
zcat "$prefix/share/man/man6/roulette.6.gz" | grep -q '^\.TH ROULETTE "6"' || fail "the manual page is not roulette(6)"
man=$(zcat "$prefix/share/man/man6/roulette.6.gz")
grep -qF -- '\-\-data\-dir' <<<"$man" || fail "the manual page lacks the options"
for section in ENVIRONMENT '"EXIT STATUS"' '"SEE ALSO"' '"SIMULATOR OPTIONS"' FILES; do
  grep -q "^\.SH $section" <<<"$man" || fail "the manual page has no $section section"
done
# Every key of the game is in it, from the same list as the keys overlay and --help.
for key in Arrows F12 'Game controller' XDG_STATE_HOME '\-\-jobs'; do
  grep -qF -- "$key" <<<"$man" || fail "the manual page does not mention $key"
done

grep -c '<screenshot[ >]' "$prefix/$metainfo" | grep -qx 4 || fail "the metainfo lacks the README's screenshots"
grep -q '<developer_name>' "$prefix/$metainfo" || fail "the metainfo names no developer"
grep -q '<display_length compare="ge">600</display_length>' "$prefix/$metainfo" ||
  fail "the metainfo's display rule is not the shortest side of 600"

need share/doc/roulette/copyright
[ ! -e "$prefix/share/lintian" ] || fail "a lintian override is installed"
# The fonts are a dependency of the package, never a copy in the tree.
if find "$prefix" -name '*.ttf' | grep -q .; then fail "fonts were installed"; fi
echo "install tree: ok"
