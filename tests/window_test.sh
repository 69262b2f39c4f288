#!/usr/bin/env bash
# The window test: the real game in a real GL window under Xvfb (llvmpipe, no GPU needed).
#   window_test.sh ROULETTE_BINARY WINDOW_PROBE WORKDIR
# It plays a round through SDL input, saves screenshots and checks they are a real picture,
# checks the game is still running, closes the window the way a desktop does, and checks the
# game exits 0 after its quit hooks saved the progress.
set -euo pipefail
if [ "${1:-}" != --inside-xvfb ]; then
  # Under a fresh X server of its own; this script then runs again inside it.
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" --inside-xvfb "$@"
fi
shift
bin=$1 probe=$2 work=$3
rm -rf "$work"
mkdir -p "$work/data"

cat >"$work/round.txt" <<SCRIPT
wait 3
tap AgreePrivacyPolicy
wait 1
screenshot $work/table.png
dump
tap chipButtons[1]
tap Number17
tap Red
wait 1
tap Spin
wait-state RESULT_FINAL 90
screenshot $work/result.png
# Stays open until the window is closed from outside.
wait 3600
SCRIPT

# Under the sanitizers (make test-asan) the game alone gets the libraries to keep loaded.
env ${ROULETTE_WINDOW_PRELOAD:+LD_PRELOAD="$ROULETTE_WINDOW_PRELOAD"} ALSOFT_DRIVERS=null \
  "$bin" --seed 5 --data-dir "$work/data" --script "$work/round.txt" \
  >"$work/stdout.txt" 2>"$work/stderr.txt" &
pid=$!
for _ in $(seq 1 600); do
  [ -f "$work/result.png" ] && break
  kill -0 $pid 2>/dev/null || { echo "the game died early"; cat "$work/stderr.txt"; exit 1; }
  sleep 0.2
done
[ -f "$work/result.png" ] || { echo "no result screenshot within two minutes"; kill $pid; exit 1; }
sleep 1
kill -0 $pid 2>/dev/null || { echo "the game died after the round"; exit 1; }
"$probe" check "$work/table.png"
"$probe" check "$work/result.png"
"$probe" close Roulette
status=0
for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then echo "the game did not close"; kill -9 $pid; exit 1; fi
wait $pid || status=$?
[ $status -eq 0 ] || { echo "the game exited $status"; cat "$work/stderr.txt"; exit 1; }
# The window's dump carries the renderer's counts of the last drawn frame.
grep -Eq '"render":\{"drawCalls":[1-9][0-9]*,"triangles":[1-9][0-9]*,"frameMs":' "$work/stdout.txt" ||
  { echo "no render figures in the window's dump"; exit 1; }
grep -q '"SessionEnded"' "$work/data/analytics.jsonl" || { echo "quit hooks did not run"; exit 1; }
[ -s "$work/data/progress.db" ] || { echo "no saved progress"; exit 1; }
echo "window test passed"
