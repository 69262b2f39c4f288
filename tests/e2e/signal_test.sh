#!/usr/bin/env bash
# SIGTERM and SIGINT end the headless game the way quitting does: quit hooks run, progress is
# saved, exit status 0.
#   signal_test.sh ROULETTE_BINARY WORKDIR
set -euo pipefail
bin=$1 work=$2
for sig in TERM INT; do
  data="$work/$sig"
  rm -rf "$data"
  mkdir -p "$data"
  printf 'wait 1\ntap AgreePrivacyPolicy\ntap chipButtons[0]\ntap Number7\nwait 3600\n' >"$data/script.txt"
  ALSOFT_DRIVERS=null "$bin" --headless --seed 1 --data-dir "$data" --script "$data/script.txt" \
    >"$data/out.txt" 2>"$data/err.txt" &
  pid=$!
  for _ in $(seq 1 50); do
    grep -q 'Number7' "$data/roulette.log" 2>/dev/null && break
    sleep 0.1
  done
  kill -s "$sig" $pid
  status=0
  wait $pid || status=$?
  [ $status -eq 0 ] || { echo "SIG$sig: exit status $status"; cat "$data/err.txt"; exit 1; }
  grep -q '"SessionEnded"' "$data/analytics.jsonl" || { echo "SIG$sig: quit hooks did not run"; exit 1; }
  [ -s "$data/progress.db" ] || { echo "SIG$sig: no saved progress"; exit 1; }
done
echo "signals end the game cleanly"
