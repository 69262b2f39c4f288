#!/usr/bin/env bash
# The built package on a clean Debian 12: a minimal root (debootstrap minbase, made once and
# kept in the user's cache folder) installs it with its Depends alone, a player of that root
# opens the game's window on an Xvfb display and plays a round, and removing the package
# leaves only the player's data.
#   clean_root_test.sh DEB_OUT
# Needs root (chroot, mounts) and Debian's package archive, reached through the mirror this
# machine's apt uses (or ROULETTE_DEBIAN_MIRROR).
set -euo pipefail
out=$(cd "$1" && pwd)
fail() { echo "clean root: $*"; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root (it runs debootstrap, chroot and mounts)"
deb=$(ls "$out"/roulette_*_*.deb | grep -v dbgsym | head -1)
[ -f "$deb" ] || fail "no package in $out (make deb)"

cache=${XDG_CACHE_HOME:-$HOME/.cache}
case $cache in /*) ;; *) cache=$HOME/.cache ;; esac
cache=$cache/roulette-clean-root
base=$cache/bookworm-minbase.tar
mkdir -p "$cache/archives/partial"

mirror=${ROULETTE_DEBIAN_MIRROR:-}
if [ -z "$mirror" ]; then
  # The first archive that this machine's apt fetches bookworm from.
  mirror=$( (cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '/^URIs:/{print $2}';
             grep -hE '^deb +(\[[^]]*\] +)?[a-z]+://' /etc/apt/sources.list 2>/dev/null |
               sed -E 's/^deb +(\[[^]]*\] +)?//' | awk '{print $1}') |
           grep -v security | head -1) || true
fi
[ -n "$mirror" ] || fail "no Debian mirror in this machine's apt sources; set ROULETTE_DEBIAN_MIRROR"

if [ ! -f "$base" ]; then
  command -v debootstrap >/dev/null || fail "debootstrap is not installed (scripts/deps.sh)"
  echo "clean root: making the minimal Debian 12 root once (cached in $cache)"
  fresh=$(mktemp -d)
  debootstrap --variant=minbase bookworm "$fresh" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { tail -20 "$cache/debootstrap.log"; rm -rf "$fresh"; fail "debootstrap failed"; }
  tar -C "$fresh" -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf "$fresh"
fi

root=$(mktemp -d /tmp/roulette-clean-root.XXXXXX)
mounts=()
xpid=
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
tar -C "$root" -xf "$base"
bind() { mkdir -p "$root$2"; mount --bind "$1" "$root$2"; mounts+=("$root$2"); }
mount -t proc proc "$root/proc"; mounts+=("$root/proc")
bind /dev /dev
bind "$cache/archives" /var/cache/apt/archives
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

cp "$deb" "$root/tmp/"
in_root apt-get update -qq >"$out/clean-root-apt.log" 2>&1 || { tail "$out/clean-root-apt.log"; fail "apt-get update failed"; }
# Its Depends alone must make it run: no Recommends.
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "/tmp/$(basename "$deb")" >>"$out/clean-root-apt.log" 2>&1 ||
  { tail -20 "$out/clean-root-apt.log"; fail "the package does not install"; }
in_root dpkg -L roulette | sort >"$root/tmp/files.txt"

# A display of its own on this machine, reached from the root through its socket.
for n in $(seq 70 199); do [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break; done
Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp -ac >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$n" ] || fail "Xvfb did not start"
bind /tmp/.X11-unix /tmp/.X11-unix

in_root useradd -m player
cat >"$root/tmp/round.txt" <<'SCRIPT'
wait 2
tap AgreePrivacyPolicy
wait 1
tap Number17
tap Spin
wait-state RESULT_FINAL 90
tap ResultPopup
wait 1
dump
screenshot /tmp/round.png
quit
SCRIPT
chmod 644 "$root/tmp/round.txt"
chmod 1777 "$root/tmp"
# As the player would start it: by name from the PATH, HOME from the password database, no
# sound card, no other settings.
if ! chroot --userspec=player:player "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/games \
  DISPLAY=":$n" timeout 300 roulette --seed 3 --script /tmp/round.txt \
  >"$out/clean-root-run.txt" 2>"$out/clean-root-stderr.txt"; then
  cat "$out/clean-root-stderr.txt"
  fail "the game did not play its round in the clean root"
fi
grep -q '"state":"TABLE"' "$out/clean-root-run.txt" || fail "the round did not end on the table"
# A quiet terminal: without a sound card or anything else amiss, nothing on stderr.
[ ! -s "$out/clean-root-stderr.txt" ] ||
  { head -5 "$out/clean-root-stderr.txt"; fail "the game printed on stderr"; }
[ -s "$root/tmp/round.png" ] || fail "no picture of the window"
home=$root/home/player
[ -s "$home/.local/share/roulette/progress.db" ] || fail "no saved progress in XDG_DATA_HOME"
[ -s "$home/.local/state/roulette/roulette.log" ] || fail "no log in XDG_STATE_HOME"
[ -s "$home/.local/state/roulette/window.ini" ] || fail "no window state in XDG_STATE_HOME"

in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq roulette >>"$out/clean-root-apt.log" 2>&1 ||
  fail "the package does not remove"
while IFS= read -r f; do
  [ -d "$root$f" ] && continue
  [ -e "$root$f" ] && fail "$f is left after removal"
done <"$root/tmp/files.txt"
[ -s "$home/.local/share/roulette/progress.db" ] || fail "removal took the player's progress"
echo "clean root: ok (installed with its Depends alone, played a round, removed cleanly)"
