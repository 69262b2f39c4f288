#!/usr/bin/env bash
# Installs neverball from Debian's packages (when it is not there), builds the frame probe, and
# measures the game beside it on one Xvfb server: bench/peers/measure.py has the details.
#   bench/peers/run.sh [--runs 5] [--game build/roulette] [--also before=OTHER_BINARY] [--out FILE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
need=()
[ -x /usr/games/neverball ] || need+=(neverball)
command -v Xvfb >/dev/null || need+=(xvfb)
command -v python3 >/dev/null || need+=(python3)
command -v cc >/dev/null || need+=(gcc libc6-dev)
if [ ${#need[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get install -y --no-install-recommends "${need[@]}"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -Wall -Wextra -shared -fPIC -o "$work/swap_probe.so" "$here/swap_probe.c" -ldl
python3 "$here/measure.py" --probe "$work/swap_probe.so" "$@"
