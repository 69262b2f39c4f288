#!/usr/bin/env bash
# Plays a round in the real window under Xvfb and saves a screenshot of each screen:
#   scripts/screenshots.sh [OUTPUT_DIR]   (default: shots/)
# This is how the pictures of the README are made. Needs a build (make build).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-shots}")
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
sed "s|@OUT@|$out|g" scripts/screenshots.txt >"$data/script.txt"
xvfb-run -a -s "-screen 0 1280x720x24" build/roulette --seed 11 --data-dir "$data" --script "$data/script.txt"
ls "$out"
