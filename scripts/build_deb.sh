#!/usr/bin/env bash
# Builds the Debian source and binary packages from debian/ with dpkg-buildpackage, in a copy
# of the source tree under OUT (the packages land in OUT too, never beside the checkout).
#   build_deb.sh OUT
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$1"
mkdir -p "$1"
out=$(cd "$1" && pwd)
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
tree=$out/roulette-$version
mkdir -p "$tree"
# What the repository holds (committed or not yet), without build folders.
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z --cached --others --exclude-standard | \
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done | \
    tar --null -T - -cf -) | tar -C "$tree" -xf -
else
  tar -C "$src" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$tree" -xf -
fi
cd "$tree"
log=$out/build.log
if ! DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc >"$log" 2>&1; then
  tail -40 "$log"
  echo "deb: dpkg-buildpackage failed (the whole log: $log)"
  exit 1
fi
ls "$out"/*.deb
