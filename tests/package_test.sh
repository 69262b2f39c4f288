#!/usr/bin/env bash
# The Debian package: CPack builds it from the install tree, its dependencies come from the
# shared libraries (and the fonts), and lintian finds no error or warning where it runs.
#   package_test.sh BUILD_DIR WORKDIR
set -euo pipefail
build=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/roulette_*.deb)
fail() { echo "package: $*"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for dep in fonts-dejavu-core libsdl2-2.0-0 libopenal1 libbullet libsqlite3-0 libepoxy0; do
  grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "not in the games section"
dpkg-deb -c "$deb" >"$work/contents.txt"
for f in ./usr/bin/roulette ./usr/share/man/man6/roulette.6.gz ./usr/share/doc/roulette/copyright; do
  grep -q " $f\$" "$work/contents.txt" || fail "$f is not in the package"
done
grep -q './usr/share/applications/.*\.desktop$' "$work/contents.txt" || fail "no launcher entry"
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" || fail "lintian found errors or warnings"
else
  echo "package: lintian is not installed; skipped its check"
fi
echo "package: ok"
