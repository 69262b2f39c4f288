#!/usr/bin/env bash
# Window habits in a real window under Xvfb:
#   window_habits_test.sh ROULETTE_BINARY WINDOW_PROBE WORKDIR
# The window opens at the size the data folder remembers; without the keyboard it rests (the
# focus-lost hooks run, and it spends next to no CPU) and with it plays on; closed, it writes
# its size back; shrunk below its minimum it grows back; a damaged file is ignored line by line and the window opens all the same.
set -euo pipefail
if [ "${1:-}" != --inside-xvfb ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" --inside-xvfb "$@"
fi
shift
bin=$1 probe=$2 work=$3
rm -rf "$work"
mkdir -p "$work/data"
fail() { echo "window habits: $*"; [ -f "$work/stderr.txt" ] && tail -5 "$work/stderr.txt"; exit 1; }

start() {
  env ${ROULETTE_WINDOW_PRELOAD:+LD_PRELOAD="$ROULETTE_WINDOW_PRELOAD"} ALSOFT_DRIVERS=null \
    "$bin" --data-dir "$work/data" >"$work/stdout.txt" 2>"$work/stderr.txt" &
  pid=$!
  for _ in $(seq 1 300); do
    "$probe" size Roulette >/dev/null 2>&1 && return 0
    kill -0 $pid 2>/dev/null || fail "the game died at start"
    sleep 0.1
  done
  fail "no window within 30 s"
}
stop() {
  "$probe" close Roulette
  for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && { kill -9 $pid; fail "the game did not close"; }
  wait $pid || fail "the game exited $?"
}
# CPU time the game spent in `seconds`, in clock ticks (a hundredth of a second).
cpu_during() {
  local a b
  a=$(awk '{print $14 + $15}' /proc/$pid/stat)
  sleep "$1"
  b=$(awk '{print $14 + $15}' /proc/$pid/stat)
  echo $((b - a))
}

printf 'width=1100\nheight=650\nfullscreen=0\n' >"$work/data/window.ini"
start
[ "$("$probe" size Roulette)" = 1100x650 ] || fail "opened at $("$probe" size Roulette), not 1100x650"

"$probe" focus Roulette
sleep 1
playing=$(cpu_during 2)
"$probe" focus -
# The pictures painted in the background at start may still be finishing on a slow machine:
# the game must come to rest within a few seconds, and then stay there.
for _ in $(seq 1 15); do
  resting=$(cpu_during 2)
  [ "$resting" -le 6 ] && break
done
echo "CPU ticks in 2 s: playing $playing, resting $resting"
[ "$resting" -le 6 ] || fail "resting without the keyboard took $resting ticks of CPU in 2 s"
grep -q '"SessionPaused"' "$work/data/analytics.jsonl" || fail "focus lost did not reach the game"
"$probe" focus Roulette
sleep 1
grep -q '"SessionResumed"' "$work/data/analytics.jsonl" || fail "focus gained did not reach the game"
again=$(cpu_during 1)
[ "$again" -gt "$resting" ] || fail "the game did not play on with the keyboard back"
stop
grep -qx 'width=1100' "$work/data/window.ini" || fail "the size was not written back"
grep -qx 'fullscreen=0' "$work/data/window.ini" || fail "the mode was not written back"

# Without a window manager nothing holds the minimum size: the game grows a window made
# smaller back to 960 x 600 and never writes a size it would refuse at the next start.
start
"$probe" resize Roulette 700 400
for _ in $(seq 1 50); do
  [ "$("$probe" size Roulette)" = 960x600 ] && break
  sleep 0.1
done
[ "$("$probe" size Roulette)" = 960x600 ] || fail "shrunk to $("$probe" size Roulette), below 960x600"
stop
grep -qx 'width=960' "$work/data/window.ini" || fail "kept $(grep width "$work/data/window.ini")"
grep -qx 'height=600' "$work/data/window.ini" || fail "kept $(grep height "$work/data/window.ini")"

# A damaged file: each bad line is logged and ignored, the window opens at its default size.
printf 'width=huge\nheight=-3\nx=1\n\001\002\nfullscreen=2\n' >"$work/data/window.ini"
start
[ "$("$probe" size Roulette)" = 1280x720 ] || fail "a damaged file opened $("$probe" size Roulette)"
stop
[ "$(grep -c 'window: ignored a saved setting' "$work/data/roulette.log")" -ge 4 ] ||
  fail "the bad lines were not logged"
echo "window habits passed"
