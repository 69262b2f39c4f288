#!/usr/bin/env bash
# The window's own keys and the game controller, in a real window under Xvfb:
#   window_keys_test.sh ROULETTE_BINARY WORKDIR
# A whole round is played with a game controller alone (SDL's virtual joystick stands in for
# one: its buttons reach the game as a pad's do, through SDL's game controller events); F12
# saves a screenshot in the pictures folder and says where; a full-screen start keeps the
# windowed place it found.
set -euo pipefail
if [ "${1:-}" != --inside-xvfb ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" --inside-xvfb "$@"
fi
shift
bin=$1 work=$2
rm -rf "$work"
mkdir -p "$work/data" "$work/pics"
fail() { echo "window keys: $*"; [ -f "$work/stderr.txt" ] && tail -5 "$work/stderr.txt"; exit 1; }
run() {
  env ${ROULETTE_WINDOW_PRELOAD:+LD_PRELOAD="$ROULETTE_WINDOW_PRELOAD"} ALSOFT_DRIVERS=null \
    XDG_PICTURES_DIR="$work/pics" timeout 300 "$bin" --seed 5 --data-dir "$work/data" "$@" \
    >"$work/stdout.txt" 2>"$work/stderr.txt" || fail "the game exited $?"
}
# The value of a field in the last dump.
field() { grep '^{' "$work/stdout.txt" | sed -n "${2}p" | grep -o "\"$1\":[^,}]*" | head -1 | cut -d: -f2; }

cat >"$work/pad.txt" <<'SCRIPT'
wait 2
tap AgreePrivacyPolicy
wait 1
pad Down
pad Right
pad A
wait 1
dump
pad Start
dump
wait-state RESULT_FINAL 90
dump
pad A
wait 1
dump
key F12
wait 1
quit
SCRIPT
run --script "$work/pad.txt"
[ "$(field actualBet 1)" = 10 ] || fail "the pad's A did not bet a chip: $(sed -n 1p "$work/stdout.txt" | cut -c1-200)"
[ "$(field state 2)" = '"ROULETTE"' ] || fail "Start did not spin"
[ "$(field state 3)" = '"RESULT_FINAL"' ] || fail "no result"
[ "$(field state 4)" = '"TABLE"' ] || fail "A did not dismiss the result"
[ "$(field actualBet 4)" = 0 ] || fail "the table was not cleared"
[ "$(field totalCoins 4)" != 5000 ] || fail "the round was not settled"
shot=$(ls "$work/pics"/roulette-*.png 2>/dev/null | head -1)
[ -s "$shot" ] || fail "F12 saved no screenshot in XDG_PICTURES_DIR"
grep -qF "screenshot saved to $shot" "$work/stdout.txt" || fail "F12 did not say where"

# A full-screen start keeps the windowed place it found.
printf 'width=1000\nheight=640\nx=40\ny=30\n' >"$work/data/window.ini"
printf 'wait 1\nquit\n' >"$work/quit.txt"
run --fullscreen --script "$work/quit.txt"
grep -qx 'x=40' "$work/data/window.ini" && grep -qx 'y=30' "$work/data/window.ini" &&
  grep -qx 'width=1000' "$work/data/window.ini" ||
  fail "a full-screen start lost the windowed place: $(tr '\n' ' ' <"$work/data/window.ini")"
echo "window keys test passed"
