#!/usr/bin/env bash
# Runs one automation script in the headless game from a fresh data folder.
#   run.sh ROULETTE_BINARY SCRIPT DATA_DIR
# A script may name the outputs it expects in lines "# expect: TEXT": each TEXT must appear in
# what the game printed (the `dump` lines and the log), or the test fails. A line "# restart"
# ends one run of the game: what follows runs in a new start on the same data folder, so a
# script can check what the first run saved.
set -euo pipefail
bin=$1 script=$2 data=$3
rm -rf "$data"
mkdir -p "$data"
out="$data/out.jsonl"
: >"$out"
part=0
while :; do
  awk -v want=$part 'BEGIN{n=0} /^# restart$/{n++; next} n==want' "$script" >"$data/part$part.txt"
  [ -s "$data/part$part.txt" ] || break
  ALSOFT_DRIVERS=null "$bin" --headless --seed 7 --clock 1700000000 --data-dir "$data" \
    --script "$data/part$part.txt" >>"$out"
  part=$((part + 1))
done
status=0
while IFS= read -r want; do
  if ! grep -qF -- "$want" "$out"; then
    echo "missing from the output: $want" >&2
    status=1
  fi
done < <(sed -n 's/^# expect: //p' "$script")
[ $status -eq 0 ] || { echo "--- output:"; cat "$out"; } >&2
exit $status
