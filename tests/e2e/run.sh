#!/usr/bin/env bash
# Runs one automation script in the headless game from a fresh data folder.
#   run.sh ROULETTE_BINARY SCRIPT DATA_DIR
# A script names what it expects in lines "# expect: TEXT" after a `dump`: each TEXT must
# appear in the dump it follows (the state, the labels, the log and the events since the dump
# before), or the test fails. A line "# restart" ends one run of the game: what follows runs in
# a new start on the same data folder, so a script can check what the first run saved.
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
# Each expectation with the number of the dump it follows (1 for the first dump of the script).
expects="$data/expects.txt"
awk '/^dump$/ {n++; next}
     /^# expect: / {
       if (n == 0) { print "line " NR ": an expectation before any dump" > "/dev/stderr"; exit 2 }
       sub(/^# expect: /, ""); print n "\t" $0
     }' "$script" >"$expects"
dumps="$data/dumps.jsonl"
grep '^{' "$out" >"$dumps" || true
status=0
while IFS=$'\t' read -r n want; do
  if ! sed -n "${n}p" "$dumps" | grep -qF -- "$want"; then
    echo "missing from dump $n: $want" >&2
    status=1
  fi
done <"$expects"
[ $status -eq 0 ] || { echo "--- dumps:"; cat -n "$dumps"; } >&2
exit $status
