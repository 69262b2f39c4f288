#!/usr/bin/env bash
# Runs one automation script in the headless game from a fresh data folder.
#   run.sh ROULETTE_BINARY SCRIPT DATA_DIR
# A script may name the outputs it expects in lines "# expect: TEXT": each TEXT must appear in
# what the game printed (the `dump` lines), or the test fails.
set -euo pipefail
bin=$1 script=$2 data=$3
rm -rf "$data"
mkdir -p "$data"
out="$data/out.jsonl"
ALSOFT_DRIVERS=null "$bin" --headless --seed 7 --clock 1700000000 --data-dir "$data" --script "$script" >"$out"
status=0
while IFS= read -r want; do
  if ! grep -qF -- "$want" "$out"; then
    echo "missing from the output: $want" >&2
    status=1
  fi
done < <(sed -n 's/^# expect: //p' "$script")
[ $status -eq 0 ] || { echo "--- output:"; cat "$out"; } >&2
exit $status
