#!/usr/bin/env bash
# The Debian packages that `make deb` built from debian/: what they depend on, where their
# files are, that the build was hardened, the debug symbols' package, and lintian --pedantic
# with no override.
#   package_test.sh DEB_OUT
set -euo pipefail
out=$1
fail() { echo "package: $*"; exit 1; }
deb=$(ls "$out"/roulette_*_*.deb | grep -v dbgsym | head -1)
dbg=$(ls "$out"/roulette-dbgsym_*.deb 2>/dev/null | head -1 || true)
[ -f "$deb" ] || fail "no binary package in $out"
[ -f "$dbg" ] || fail "no debug symbols' package in $out"
ls "$out"/roulette_*.dsc >/dev/null 2>&1 || fail "no source package in $out"

field() { dpkg-deb -f "$deb" "$1"; }
depends=$(field Depends)
# The GL loader and driver are opened at run time, so no library scan finds them.
for dep in libgl1 libgl1-mesa-dri libegl1 fonts-dejavu-core libsdl2-2.0-0 libopenal1 libbullet \
  libsqlite3-0 libepoxy0; do
  grep -qE "(^|, )$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
for rec in xdg-utils libnotify-bin; do
  grep -q "$rec" <<<"$(field Recommends)" || fail "Recommends lacks $rec"
done
[ "$(field Section)" = games ] || fail "not in the games section"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents.txt"
for f in ./usr/games/roulette ./usr/share/man/man6/roulette.6.gz ./usr/share/doc/roulette/copyright \
  ./usr/share/doc/roulette/changelog.gz; do
  grep -qx "$f" "$work/contents.txt" || fail "$f is not in the package"
done
grep -q '^\./usr/share/applications/.*\.desktop$' "$work/contents.txt" || fail "no launcher entry"
! grep -q '^\./usr/bin/' "$work/contents.txt" || fail "a binary in /usr/bin"
! grep -q 'lintian' "$work/contents.txt" || fail "a lintian override is shipped"

# Hardened as dpkg-buildflags asks: position-independent, full RELRO with bindnow, the stack
# protector and the fortified calls.
dpkg-deb -x "$deb" "$work/root"
bin=$work/root/usr/games/roulette
# (Each listing is kept whole before it is searched: a search that stops early would cut the
# listing's pipe.)
grep -q 'DYN' <<<"$(readelf -h "$bin")" || fail "the binary is not position-independent"
grep -q GNU_RELRO <<<"$(readelf -lW "$bin")" || fail "no RELRO"
grep -Eq 'BIND_NOW|FLAGS.*NOW' <<<"$(readelf -dW "$bin")" || fail "no bindnow"
symbols=$(nm -D "$bin")
grep -q __stack_chk_fail <<<"$symbols" || fail "no stack protector"
grep -q '_chk@' <<<"$symbols" || fail "no fortified calls"
# The debug symbols' package holds the symbols of this very binary.
id=$(readelf -nW "$bin" | sed -n 's/.*Build ID: *//p')
grep -q "/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" <<<"$(dpkg-deb -c "$dbg")" ||
  fail "the debug symbols' package lacks build id $id"

lintian --pedantic --fail-on error,warning --tag-display-limit 0 "$out"/*.changes \
  >"$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt"; fail "lintian found errors or warnings"; }
if grep -q '^[EWIP]:' "$work/lintian.txt"; then cat "$work/lintian.txt"; fi
echo "package: ok"
